// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/pixel/teletype_message.h"

#include <algorithm>

namespace velra::pixel {

// Writes a message into a snapshot's visible cells and moves its cursor past it. The starting
// position is clamped to the screen, and next_row serves line ends, full rows and the end of the
// text alike. The cursor variant turns the stored cell into a screen row and column first, and
// does nothing for empty text or outside 80x25 text mode.
void write_teletype(AdapterSnapshot& screen, int cursor_row, int cursor_column,
                    std::string_view text) {
  constexpr int columns = VgaDisplay::columns, rows = VgaDisplay::visible_rows;
  int row = std::clamp(cursor_row, 0, rows - 1);
  int column = std::clamp(cursor_column, 0, columns - 1);
  const auto next_row = [&] {
    column = 0;
    if (++row < rows) return;
    row = rows - 1;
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
    // Filling column 79 moves on at once, so row and column name a valid cell before each write.
    if (++column == columns) next_row();
  }
  next_row();
  // The cursor follows the text, as the firmware's does: at the start of the row after it.
  screen.cursor_cell = static_cast<std::size_t>((screen.display_start + row) * columns + column);
}

void write_teletype_at_cursor(AdapterSnapshot& screen, std::string_view text) {
  if (text.empty() || screen.mode != video_mode::text_80x25) return;
  const std::size_t cursor = screen.cursor_cell;
  write_teletype(screen, static_cast<int>(cursor / VgaDisplay::columns) - screen.display_start,
                 static_cast<int>(cursor % VgaDisplay::columns), text);
}

}  // namespace velra::pixel
