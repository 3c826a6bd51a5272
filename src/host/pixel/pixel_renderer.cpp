// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/pixel/pixel_renderer.h"

#include <algorithm>
#include <cstring>

namespace velra::pixel {

namespace {

// A pixel as four bytes R, G, B, A, written in one store.
std::uint32_t packed(DacEntry entry) {
  const std::array<std::uint8_t, 4> bytes = {dac_level_8(entry.r6), dac_level_8(entry.g6),
                                             dac_level_8(entry.b6), 0xff};
  std::uint32_t value;
  std::memcpy(&value, bytes.data(), 4);
  return value;
}

void size_image(PixelImage& image, int width_px, int height_px) {
  image.width_px = width_px;
  image.height_px = height_px;
  image.rgba.resize(static_cast<std::size_t>(width_px * height_px * 4));
}

}  // namespace

void render_text(std::span<const Cell, visible_cells> cells, const Dac& dac, bool blink_enabled,
                 bool blink_on, PixelImage& image) {
  size_image(image, text_width_px, text_height_px);
  std::array<std::uint32_t, 16> colour{};
  for (int c = 0; c < 16; ++c) colour[c] = packed(dac[VgaDisplay::attribute_palette[c]]);
  const auto& font = vga_font();
  std::uint8_t* out = image.rgba.data();
  const std::size_t row_bytes = static_cast<std::size_t>(text_width_px) * 4;

  for (int row = 0; row < VgaDisplay::visible_rows; ++row) {
    for (int column = 0; column < VgaDisplay::columns; ++column) {
      const Cell cell = cells[static_cast<std::size_t>(row * VgaDisplay::columns + column)];
      // With blinking on, bit 7 is the blink and only 8 backgrounds exist.
      const int background = blink_enabled ? (cell.attr >> 4) & 7 : cell.attr >> 4;
      const bool hidden = blink_enabled && (cell.attr & 0x80) && !blink_on;
      const std::uint32_t bg = colour[background];
      const std::uint32_t fg = hidden ? bg : colour[cell.attr & 15];
      const GlyphRows& glyph = font[cell.ch];
      const bool repeat = ninth_column_repeats(cell.ch);
      std::uint8_t* cell_at = out + static_cast<std::size_t>(row) * cell_height_px * row_bytes +
                              static_cast<std::size_t>(column) * cell_width_px * 4;
      for (int y = 0; y < cell_height_px; ++y) {
        const unsigned bits = glyph[y];
        std::array<std::uint32_t, cell_width_px> line;
        for (int x = 0; x < 8; ++x) line[x] = (bits >> (7 - x)) & 1 ? fg : bg;
        line[8] = repeat && (bits & 1) ? fg : bg;
        std::memcpy(cell_at + static_cast<std::size_t>(y) * row_bytes, line.data(), sizeof(line));
      }
    }
  }
}

void render_graphics(std::span<const std::uint8_t, 64000> pixels, const Dac& dac,
                     PixelImage& image) {
  size_image(image, graphics_width_px, graphics_height_px);
  std::array<std::uint32_t, 256> colour;
  for (std::size_t i = 0; i < 256; ++i) colour[i] = packed(dac[i]);
  const std::size_t row_bytes = static_cast<std::size_t>(graphics_width_px) * 4;
  for (int y = 0; y < VgaDisplay::height_px; ++y) {
    std::uint8_t* line = image.rgba.data() + static_cast<std::size_t>(y) * 2 * row_bytes;
    for (int x = 0; x < VgaDisplay::width_px; ++x) {
      const std::uint32_t value =
          colour[pixels[static_cast<std::size_t>(y * VgaDisplay::width_px + x)]];
      std::memcpy(line + static_cast<std::size_t>(x) * 8, &value, 4);
      std::memcpy(line + static_cast<std::size_t>(x) * 8 + 4, &value, 4);
    }
    std::memcpy(line + row_bytes, line, row_bytes);
  }
}

void render_display(const VgaDisplay& display, bool blink_on, PixelImage& image) {
  if (display.mode() == video_mode::graphics_320x200) {
    render_graphics(display.frame_buffer(), display.dac(), image);
    return;
  }
  // The display start is kept so 25 whole rows lie inside text memory.
  const auto first = static_cast<std::size_t>(display.display_start()) * VgaDisplay::columns;
  const std::span<const Cell, visible_cells> shown(display.cells().data() + first, visible_cells);
  render_text(shown, display.dac(), display.blink_enabled(), blink_on, image);
}

}  // namespace velra::pixel
