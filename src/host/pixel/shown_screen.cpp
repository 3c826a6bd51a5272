// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/pixel/shown_screen.h"

#include <algorithm>

namespace velra::pixel {

// Keeps a copy of the visible screen that can be drawn without the adapter. take fills the copy,
// write_teletype may then change its characters, and render draws it through the shared renderers
// without a cursor. A later take overwrites any text written in between. The frame buffer is
// copied in graphics mode alone, so in text mode it keeps its earlier contents.
void ShownScreen::take(const VgaDisplay& display) {
  mode = display.mode();
  // The display start keeps 25 whole rows inside text memory.
  const auto first = static_cast<std::size_t>(display.display_start()) * VgaDisplay::columns;
  std::copy_n(display.cells().begin() + static_cast<std::ptrdiff_t>(first), cells.size(),
              cells.begin());
  dac = display.dac();
  blink_enabled = display.blink_enabled();
  if (mode == video_mode::graphics_320x200) {
    std::copy(display.frame_buffer().begin(), display.frame_buffer().end(), frame_buffer.begin());
  }
}

bool ShownScreen::blinks() const {
  return mode == video_mode::text_80x25 && blink_enabled &&
         std::any_of(cells.begin(), cells.end(), [](Cell cell) { return cell.attr & 0x80; });
}

void ShownScreen::render(bool blink_on, PixelImage& image) const {
  if (mode == video_mode::graphics_320x200) {
    render_graphics(frame_buffer, dac, image);
  } else {
    render_text(cells, dac, blink_enabled, blink_on, image);
  }
}

void write_teletype(ShownScreen& screen, int cursor_row, int cursor_column, std::string_view text) {
  constexpr int columns = VgaDisplay::columns, rows = VgaDisplay::visible_rows;
  int row = std::clamp(cursor_row, 0, rows - 1);
  int column = std::clamp(cursor_column, 0, columns - 1);
  const auto next_row = [&] {
    column = 0;
    if (++row < rows) return;
    row = rows - 1;
    // Scrolling moves rows 1 to 24 up by one and blanks the last with spaces of attribute 0x07.
    // The ranges overlap, which a forward copy to a lower address allows.
    std::copy(screen.cells.begin() + columns, screen.cells.end(), screen.cells.begin());
    std::fill(screen.cells.end() - columns, screen.cells.end(), Cell{0x20, 0x07});
  };
  for (const char ch : text) {
    if (ch == '\n') {
      next_row();
      continue;
    }
    screen.cells[static_cast<std::size_t>(row * columns + column)].ch =
        static_cast<std::uint8_t>(ch);
    if (++column == columns) next_row();
  }
  next_row();
}

void write_teletype_at_cursor(ShownScreen& screen, const VgaDisplay& display,
                              std::string_view text) {
  if (text.empty() || display.mode() != video_mode::text_80x25) return;
  const std::size_t cursor = display.cursor_cell();
  // The cursor cell counts from the start of text memory, the row from the top of the screen. Cell
  // 2085 with display start 2 gives row 26 - 2 = 24, column 5.
  write_teletype(screen, static_cast<int>(cursor / VgaDisplay::columns) - display.display_start(),
                 static_cast<int>(cursor % VgaDisplay::columns), text);
}

}  // namespace velra::pixel
