// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/pixel/pixel_renderer.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace velra::pixel {

namespace {

// A pixel as four bytes R, G, B, A, written in one store.
std::uint32_t packed(DacEntry entry) {
  // The array fixes the byte order in memory, so the number in value differs between little- and
  // big-endian hosts. Copy it whole; don't shift or mask it as if red sat at a known bit.
  const std::array<std::uint8_t, 4> bytes = {dac_level_8(entry.r6), dac_level_8(entry.g6),
                                             dac_level_8(entry.b6), 0xff};
  std::uint32_t value;
  std::memcpy(&value, bytes.data(), 4);
  return value;
}

void size_image(PixelImage& image, int width_px, int height_px) {
  image.width_px = width_px;
  image.height_px = height_px;
  // Both renderers overwrite the whole buffer after this, so pixels left from the previous frame
  // need no clearing. Text takes 720 * 400 * 4 = 1152000 bytes, graphics 1024000.
  image.rgba.resize(static_cast<std::size_t>(width_px * height_px * 4));
}

}  // namespace

namespace {

// Paints the cells in full and the cursor last, so its scan lines replace glyph pixels already
// written. A given cursor must lie on the visible screen, since its row and column index cells
// unchecked.
void render_cells(std::span<const Cell, visible_cells> cells,
                  const std::array<std::uint8_t, 16>& palette, const Dac& dac, bool blink_enabled,
                  bool blink_on, const ShownCursor* cursor, PixelImage& image) {
  size_image(image, text_width_px, text_height_px);
  std::array<std::uint32_t, 16> colour{};
  // Palette and DAC are resolved once for the 16 attribute colours, so the loops below copy ready
  // pixels.
  for (std::size_t c = 0; c < 16; ++c) colour[c] = packed(dac[palette[c]]);
  const auto& font = vga_font();
  std::uint8_t* out = image.rgba.data();
  const std::size_t row_bytes = static_cast<std::size_t>(text_width_px) * 4;

  for (int row = 0; row < VgaDisplay::visible_rows; ++row) {
    for (int column = 0; column < VgaDisplay::columns; ++column) {
      const Cell cell = cells[static_cast<std::size_t>(row * VgaDisplay::columns + column)];
      const CellColours colours = cell_colours(cell.attr, blink_enabled, blink_on);
      const std::uint32_t bg = colour[colours.background];
      const std::uint32_t fg = colour[colours.shown_foreground()];
      const GlyphRows& glyph = font[cell.ch];
      const bool repeat = ninth_column_repeats(cell.ch);
      // A row of cells spans 16 picture rows of 2880 bytes. Row 1, column 2 therefore starts at 1
      // * 16 * 2880 + 2 * 9 * 4 = 46152.
      std::uint8_t* cell_at = out + static_cast<std::size_t>(row) * cell_height_px * row_bytes +
                              static_cast<std::size_t>(column) * cell_width_px * 4;
      for (int y = 0; y < cell_height_px; ++y) {
        const unsigned bits = glyph[y];
        std::array<std::uint32_t, cell_width_px> line;
        // Bit 7 lands at x = 0. A glyph row of 0x81 lights x = 0 and x = 7, and x = 8 as well when
        // the code repeats.
        for (int x = 0; x < 8; ++x) line[x] = (bits >> (7 - x)) & 1 ? fg : bg;
        line[8] = repeat && (bits & 1) ? fg : bg;
        std::memcpy(cell_at + static_cast<std::size_t>(y) * row_bytes, line.data(), sizeof(line));
      }
    }
  }
  if (cursor == nullptr) return;
  // The cursor takes the attribute's own foreground, blinking or not.
  const Cell under =
      cells[static_cast<std::size_t>(cursor->row * VgaDisplay::columns + cursor->column)];
  const std::uint32_t ink = colour[under.attr & 0x0f];
  std::uint8_t* cell_at = out + static_cast<std::size_t>(cursor->row) * cell_height_px * row_bytes +
                          static_cast<std::size_t>(cursor->column) * cell_width_px * 4;
  const int last = std::min(cursor->lines.end, cell_height_px - 1);
  for (int y = std::max(cursor->lines.start, 0); y <= last; ++y) {
    std::array<std::uint32_t, cell_width_px> line;
    line.fill(ink);
    std::memcpy(cell_at + static_cast<std::size_t>(y) * row_bytes, line.data(), sizeof(line));
  }
}

}  // namespace

void render_text(std::span<const Cell, visible_cells> cells, const Dac& dac, bool blink_enabled,
                 bool blink_on, PixelImage& image, const ShownCursor* cursor) {
  render_cells(cells, default_attribute_palette, dac, blink_enabled, blink_on, cursor, image);
}

void render_graphics(std::span<const std::uint8_t, 64000> pixels, const Dac& dac,
                     PixelImage& image) {
  size_image(image, graphics_width_px, graphics_height_px);
  std::array<std::uint32_t, 256> colour;
  // A pixel value indexes the DAC directly; the attribute palette plays no part here.
  for (std::size_t i = 0; i < 256; ++i) colour[i] = packed(dac[i]);
  const std::size_t row_bytes = static_cast<std::size_t>(graphics_width_px) * 4;
  for (int y = 0; y < VgaDisplay::height_px; ++y) {
    // Source row y fills picture rows 2y and 2y + 1. The upper one is built pixel by pixel and
    // then copied down, so that copy has to follow the x loop.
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

void render_display(const VgaDisplay& display, BlinkPhase phase, PixelImage& image) {
  if (display.mode() == video_mode::graphics_320x200) {
    render_graphics(display.frame_buffer(), display.dac(), image);
    return;
  }
  // The display start is kept so 25 whole rows lie inside text memory.
  const auto first = static_cast<std::size_t>(display.display_start()) * VgaDisplay::columns;
  const std::span<const Cell, visible_cells> shown(display.cells().data() + first, visible_cells);
  // In the cursor's off phase this stays empty and becomes a null pointer below, which
  // render_cells takes as no cursor.
  const std::optional<ShownCursor> cursor =
      phase.cursor_shown ? shown_cursor_of(display.mode(), display.cursor_shape(),
                                           display.cursor_cell(), display.display_start())
                         : std::nullopt;
  render_cells(shown, default_attribute_palette, display.dac(), display.blink_enabled(),
               phase.characters_shown, cursor ? &*cursor : nullptr, image);
}

void render_snapshot(const AdapterSnapshot& snapshot, BlinkPhase phase, PixelImage& image) {
  if (snapshot.mode == video_mode::graphics_320x200) {
    // The span has a fixed length, so the snapshot must hold at least 64000 pixels in this mode.
    render_graphics(std::span<const std::uint8_t, 64000>(snapshot.pixels.data(), 64000),
                    snapshot.dac, image);
    return;
  }
  const std::optional<ShownCursor> cursor =
      phase.cursor_shown ? snapshot.shown_cursor() : std::nullopt;
  // Unlike render_display, this uses the attribute palette kept in the snapshot and applies no
  // display start: the cells are passed as they stand.
  render_cells(snapshot.cells, snapshot.attribute_palette, snapshot.dac, snapshot.blink_enabled,
               phase.characters_shown, cursor ? &*cursor : nullptr, image);
}

}  // namespace velra::pixel
