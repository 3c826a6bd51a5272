// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/terminal/codec/terminal_strings.h"

#include <algorithm>

#include "host/terminal/codec/decimal_text.h"

namespace velra::terminal {
namespace {

bool blank_cell(const TermCell& cell) {
  return cell.glyph == 0x20 && cell.bg == Rgb{};
}

}  // namespace

std::string enter_string(const TerminalFeatures& features) {
  std::string out = "\x1b[?1049h\x1b[?25l\x1b[?7l";
  if (features.xterm_meta) out += "\x1b[?1036h";
  // Saved first (XTSAVE), so that leaving puts back what the user had set.
  if (features.alternate_scroll) out += "\x1b[?1007s\x1b[?1007h";
  // Mouse reporting off, in case a program that crashed earlier left it on: its reports would
  // come in among the keys.
  out += "\x1b[?9;1000;1002;1003;1006l";
  out += "\x1b[0m\x1b[2J";
  return out;
}

std::string leave_string(const TerminalFeatures& features) {
  // Whatever frame was cut short, every mode it may have set is undone here: the whole screen
  // as scroll region again, plain colours, autowrap, the cursor.
  std::string out;
  // The user's colours before anything else: whatever is cut short below, the shell never
  // shows in a faded palette.
  if (features.palette) out += palette_reset;
  out += "\x1b[?2026l\x1b[0m\x1b[r\x1b[?7h\x1b[?25h";
  if (features.xterm_meta) out += "\x1b[?1036l";
  // Off, then the saved setting back (XTRESTORE): xterm restores a user's own alternateScroll;
  // a terminal without XTRESTORE is left with it off.
  if (features.alternate_scroll) out += "\x1b[?1007l\x1b[?1007r";
  // Cleared before it is left: tmux otherwise leaks a copy of it into the shell's screen after
  // a width change; without an alternate screen this is the shell's screen, so a clean page.
  out += "\x1b[H\x1b[2J";
  if (features.alternate_screen) out += "\x1b[?1049l";
  return out;
}

void append_final_screen(std::string& out, const TermScreen& screen, int cursor_row,
                         int cursor_column, int width, const EncoderOptions& options) {
  const int columns = std::min(screen.picture_columns, std::max(width, 1));
  const int rows = screen.picture_rows;
  int last_row = -1;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      if (!blank_cell(screen.at(row, column))) last_row = row;
    }
  }
  cursor_row = std::clamp(cursor_row, 0, rows - 1);
  cursor_column = std::clamp(cursor_column, 0, columns - 1);
  last_row = std::max(last_row, cursor_row);
  for (int row = 0; row <= last_row; ++row) {
    int end = columns;
    while (end > 0 && blank_cell(screen.at(row, end - 1))) --end;
    Pen pen;
    for (int column = 0; column < end; ++column) {
      const TermCell& cell = screen.at(row, column);
      append_pen_change(out, cell, pen, options.depth);
      append_glyph(out, cell.glyph, options.utf8);
    }
    // Reset first, so a line scrolled in on a terminal with erase-in-colour stays plain.
    out += "\x1b[0m";
    if (row < last_row) out += "\r\n";
  }
  if (last_row > cursor_row) {
    out += "\x1b[";
    append_number(out, last_row - cursor_row);
    out += 'A';
  }
  out += '\r';
  if (cursor_column > 0) {
    out += "\x1b[";
    append_number(out, cursor_column + 1);
    out += 'G';
  }
}

std::string final_screen_string(const TermScreen& screen, int cursor_row, int cursor_column,
                                int width, const EncoderOptions& options) {
  std::string out;
  append_final_screen(out, screen, cursor_row, cursor_column, width, options);
  return out;
}

}  // namespace velra::terminal
