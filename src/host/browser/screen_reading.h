// SPDX-License-Identifier: GPL-2.0-or-later
// What the page reads off the shown screen: whether it is the menu (and which row is
// highlighted) or the viewer (and which article's key its frame shows), the 25 rows as text for
// assistive technology, and the PC keys a tap, a wheel notch, a swipe or a link stands for
// there. The program is never asked: the page knows only what a person at the screen would
// see, and acts only through the keys. Pure: no browser calls, so the host tests check it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "machine/adapter_snapshot.h"
#include "machine/front_end.h"

namespace velra::browser {

enum class Place { other, menu, viewer };

struct ScreenReading {
  Place place = Place::other;
  int highlighted_row = 0;  // in the menu: the screen row (9-19) of the highlight, 0 if unseen
  std::string selected;     // in the menu: the highlighted title as shown
  std::string key;          // in the viewer: the key its frame shows, blanks after it left out
  // Each row's letters, digits and signs as UTF-8, box, block and shade characters left out
  // (a screen reader would name each one) and runs of blanks made one.
  std::array<std::string, 25> rows;
  bool operator==(const ScreenReading&) const = default;
};

ScreenReading read_screen(const AdapterSnapshot& screen);

// The menu's list: screen rows 9-19, titles from column 13; a finger may land a column off.
inline constexpr int list_first_row = 9, list_last_row = 19;
inline constexpr int list_first_column = 12, list_last_column = 55;

// A tap on the cell at `column`, `row` (from 1): in the list, Up or Down as many times as
// rows lie between the highlight and the tapped title, or Enter on the highlighted one.
std::vector<KeyPress> keys_for_tap(const ScreenReading& reading, int column, int row);
// Wheel notches and swipe rows, positive down: Up or Down in the menu and the viewer.
std::vector<KeyPress> keys_for_rows(const ScreenReading& reading, int rows);
// Fast swipes, positive down: PgUp or PgDn in the viewer.
std::vector<KeyPress> keys_for_pages(const ScreenReading& reading, int pages);
// A link to entry `entry` (from 0) of an index of `count`: from the menu Up past the first
// entry, Down to it and Enter; from the viewer Esc first. None elsewhere.
std::vector<KeyPress> keys_to_open(const ScreenReading& reading, int entry, int count);
// The same from the program's start, where the menu will open on the first entry.
std::vector<KeyPress> keys_to_open_at_start(int entry);

}  // namespace velra::browser
