// SPDX-License-Identifier: GPL-2.0-or-later
#include "machine/adapter_snapshot.h"

#include <algorithm>

namespace velra {

// Copies the adapter's state into plain fields, then answers questions about the picture from
// them. The queries read the copy, so later writes to the display change nothing until the next
// take. The cursor rule is a free function over plain values, so it needs no snapshot.
void AdapterSnapshot::take(const VgaDisplay& display, std::uint64_t now_us) {
  time_us = now_us;
  mode = display.mode();
  display_start = display.display_start();
  // The display start keeps 25 whole rows inside text memory.
  const auto first = static_cast<std::size_t>(display_start) * VgaDisplay::columns;
  std::copy_n(display.cells().begin() + static_cast<std::ptrdiff_t>(first), cells.size(),
              cells.begin());
  attribute_palette = default_attribute_palette;
  dac = display.dac();
  blink_enabled = display.blink_enabled();
  cursor_shape = display.cursor_shape();
  cursor_cell = display.cursor_cell();
  if (mode == video_mode::graphics_320x200) {
    pixels.assign(display.frame_buffer().begin(), display.frame_buffer().end());
  } else {
    pixels.clear();
  }
}

std::optional<ShownCursor> shown_cursor_of(std::uint8_t mode, std::uint16_t cursor_shape,
                                           std::size_t cursor_cell, int display_start) {
  if (mode != video_mode::text_80x25 || (cursor_shape & VgaDisplay::cursor_hidden_bit) != 0) {
    return std::nullopt;
  }
  // The cursor cell counts from the start of cell memory, not from the shown screen: cell 2085
  // with a display start of 25 is row 26 - 25 = 1, column 5.
  const int row = static_cast<int>(cursor_cell / VgaDisplay::columns) - display_start;
  if (row < 0 || row >= VgaDisplay::visible_rows) return std::nullopt;
  const CursorLines lines = cursor_lines_of(cursor_shape);
  // A start line past the cell's last scan line leaves nothing to draw either.
  if (lines.start > lines.end || lines.start >= cell_scan_lines) return std::nullopt;
  return ShownCursor{row, static_cast<int>(cursor_cell % VgaDisplay::columns), lines};
}

bool AdapterSnapshot::blinks() const {
  return mode == video_mode::text_80x25 && std::any_of(cells.begin(), cells.end(), [&](Cell cell) {
           return cell_blinks(cell.attr, blink_enabled);
         });
}

std::string AdapterSnapshot::text(int row, int from, int length) const {
  std::string out;
  // Clipped at the right edge: from 78 with length 5 gives two characters. Neither row nor from is
  // checked, so both must lie on the screen.
  for (int column = from; column < std::min(VgaDisplay::columns, from + length); ++column) {
    out += static_cast<char>(at(row, column).ch);
  }
  return out;
}

}  // namespace velra
