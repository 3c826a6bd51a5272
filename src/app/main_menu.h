// SPDX-License-Identifier: GPL-2.0-or-later
// The main menu: the scrolling 11-row list of titles, its thumb and author line, and its keys.
#pragma once

#include <string_view>

#include "app/program.h"

namespace velra {

inline constexpr int list_rows = 11;
// Where the list and the author line are drawn, and how much of each a redraw blanks first:
// text past the blanked columns stays on screen when the selection moves.
inline constexpr int list_column = 13;
inline constexpr int list_top_row = 9;
inline constexpr int list_blanked_columns = 42;
inline constexpr int author_row = 22;
inline constexpr int author_blanked_columns = 32;
// The screen row of list row r, 1-based.
inline constexpr int list_screen_row(int r) {
  return list_top_row - 1 + r;
}
// write_centred starts a text of n characters at this column, 1-based.
inline constexpr int centred_column(int length) {
  return 41 - length / 2;
}

void write_centred(Console& console, std::string_view text, int y);
void draw_tags(Console& console);
// The titles of the 11 list rows from entry top + 1, each written over what is there.
void write_titles(Program& program, int top);
// The list area blanked, then the titles.
void draw_list(Program& program, int top);
// The menu's picture with its tags and the footer blanked, in the list's colour: the
// screen's first part, at start-up and back from the viewer.
void draw_menu_picture(Program& program);
// The picture's own thumb mark on the track, erased.
void erase_picture_thumb(Console& console);
// Back from the viewer: the picture, the mark erased, then the list from menu.top, with the
// palette as it is. The selection is the menu loop's to draw.
void redraw_menu_screen(Program& program);
// The thumb's screen row for the selection; the index must not be empty.
int thumb_row(const Program& program);
// Runs until Esc sets `quit`.
void run_menu_loop(Program& program);

}  // namespace velra
