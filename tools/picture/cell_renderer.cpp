/*
 * Paints two kinds of source into an RgbImage: text cells through a font, and indexed pixels
 * through a palette. Both work out the full image size first, then visit each output pixel once
 * and look up its colour. Text takes its colours from the fixed table here, already at 8 bits,
 * while indexed pixels bring 6-bit palette values that are widened on the way. Neither keeps any
 * state between calls.
 */
#include "picture/cell_renderer.h"

#include <array>

namespace velra::picture {

namespace {

struct Rgb8 {
  std::uint8_t r, g, b;
};

// The 16 text colours of a VGA card after a mode 3 set, at 8 bits a component.
constexpr std::array<Rgb8, 16> vga_colours = {{{0x00, 0x00, 0x00},
                                               {0x00, 0x00, 0xaa},
                                               {0x00, 0xaa, 0x00},
                                               {0x00, 0xaa, 0xaa},
                                               {0xaa, 0x00, 0x00},
                                               {0xaa, 0x00, 0xaa},
                                               {0xaa, 0x55, 0x00},
                                               {0xaa, 0xaa, 0xaa},
                                               {0x55, 0x55, 0x55},
                                               {0x55, 0x55, 0xff},
                                               {0x55, 0xff, 0x55},
                                               {0x55, 0xff, 0xff},
                                               {0xff, 0x55, 0x55},
                                               {0xff, 0x55, 0xff},
                                               {0xff, 0xff, 0x55},
                                               {0xff, 0xff, 0xff}}};

// Repeats the top two of the six bits at the bottom, so the range ends exactly at full brightness:
// 63 gives 252 | 3 = 255 and 32 gives 128 | 2 = 130. A plain shift would stop at 252.
std::uint8_t widen6(std::uint8_t v6) {
  return static_cast<std::uint8_t>(((v6 & 63) << 2) | ((v6 & 63) >> 4));
}

}  // namespace

RgbImage render_cells(std::span<const Cell> cells, const PsfFont& font) {
  // The division rounds down, so cells left over after the last whole row are not drawn.
  const int rows = static_cast<int>(cells.size() / VgaDisplay::columns);
  RgbImage image(VgaDisplay::columns * font.width_px, rows * font.height_px);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < VgaDisplay::columns; ++column) {
      const Cell cell = cells[static_cast<std::size_t>(row * VgaDisplay::columns + column)];
      // Attribute 0x9f splits into foreground 15, white, and background 9, light blue.
      const Rgb8 fg = vga_colours[cell.attr & 0x0f];
      const Rgb8 bg = vga_colours[cell.attr >> 4];
      for (int y = 0; y < font.height_px; ++y) {
        for (int x = 0; x < font.width_px; ++x) {
          const Rgb8 c = font.pixel(cell.ch, x, y) ? fg : bg;
          image.set(column * font.width_px + x, row * font.height_px + y, c.r, c.g, c.b);
        }
      }
    }
  }
  return image;
}

RgbImage render_indexed(std::span<const std::uint8_t> pixels, int width_px, int height_px,
                        std::span<const std::uint8_t, 768> palette6, int scale) {
  RgbImage image(width_px * scale, height_px * scale);
  for (int y = 0; y < height_px * scale; ++y) {
    for (int x = 0; x < width_px * scale; ++x) {
      // Dividing by scale maps a block of output pixels to one source pixel: at scale 3, x = 3, 4
      // and 5 all read source column 1. A byte index reaches at most entry 255 * 3 + 2 = 767, the
      // last in the palette.
      const std::size_t index =
          pixels[static_cast<std::size_t>((y / scale) * width_px + x / scale)];
      image.set(x, y, widen6(palette6[index * 3]), widen6(palette6[index * 3 + 1]),
                widen6(palette6[index * 3 + 2]));
    }
  }
  return image;
}

}  // namespace velra::picture
