// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/browser/screen_reading.h"

#include <string_view>

#include "core/code_page_437.h"
#include "machine/keyboard_table.h"

namespace velra::browser {
namespace {

// Turns a snapshot of the text screen into a ScreenReading, and turns taps, wheel turns, swipes
// and links into PC key presses. read_screen knows the menu and the viewer only by fixed texts at
// fixed places, so a change to those screens must be matched here. The functions that take a
// reading trust it in place of the screen, so it must be current when they are called. Nothing is
// kept between calls.
constexpr int columns = VgaDisplay::columns;
// The menu's highlight: green on light green with blinking off (colour 194, background 10).
constexpr std::uint8_t highlight_attr = 0xa2;

// Rows and columns from 1, as the screens' places are given.
const Cell& cell_at(const AdapterSnapshot& screen, int row, int column) {
  return screen.at(row - 1, column - 1);
}

// Compares raw character codes, so case counts and colour does not. The text must fit in the row
// from `column`, as nothing here stops at column 80.
bool shows_at(const AdapterSnapshot& screen, int row, int column, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (cell_at(screen, row, column + static_cast<int>(i)).ch !=
        static_cast<std::uint8_t>(text[i])) {
      return false;
    }
  }
  return true;
}

// Shades, box lines and blocks (176-223) and the small square (254) draw; they say nothing.
bool is_drawing(std::uint8_t code) {
  return (code >= 176 && code <= 223) || code == 254;
}

// A blank is held back until a visible character follows, so blanks at either end vanish and a
// frame line between two words becomes one space.
std::string row_text(const AdapterSnapshot& screen, int row) {
  std::string text;
  bool blank = true;  // a blank is pending or the row has not begun
  for (int column = 1; column <= columns; ++column) {
    const std::uint8_t code = cell_at(screen, row, column).ch;
    const char32_t ch = is_drawing(code) ? U' ' : cp437_to_unicode(code);
    if (ch == U' ' || ch == U'\u00a0') {
      blank = true;
      continue;
    }
    if (blank && !text.empty()) text += ' ';
    blank = false;
    text += encode_utf8(ch);
  }
  return text;
}

// What the firmware gives for the key alone.
KeyPress named(PcKey key) {
  // Dereferenced unchecked: pass only keys that have a code without modifiers.
  return *key_press_of(key);
}

void repeat(std::vector<KeyPress>& keys, PcKey key, int times) {
  for (int i = 0; i < times; ++i) keys.push_back(named(key));
}

}  // namespace

ScreenReading read_screen(const AdapterSnapshot& screen) {
  ScreenReading reading;
  // In any other mode the reading stays at Place::other with empty rows, which yields no keys for
  // taps, wheel or links.
  if (screen.mode != video_mode::text_80x25) return reading;
  for (int row = 1; row <= 25; ++row)
    reading.rows[static_cast<std::size_t>(row - 1)] = row_text(screen, row);
  if (!screen.blink_enabled && shows_at(screen, 2, 1, "[f1/help]")) {
    reading.place = Place::menu;
    for (int row = list_first_row; row <= list_last_row; ++row) {
      if (cell_at(screen, row, 13).attr == highlight_attr) reading.highlighted_row = row;
    }
    // Without a highlight the loop must not run, since row 0 is off the screen. The title ends at
    // the first cell of another colour, so highlighted blanks stay in it.
    for (int column = 13; reading.highlighted_row != 0 && column <= columns; ++column) {
      const Cell& cell = cell_at(screen, reading.highlighted_row, column);
      if (cell.attr != highlight_attr) break;
      reading.selected += encode_utf8(cp437_to_unicode(cell.ch));
    }
  } else if (shows_at(screen, 23, 3, "viewing:") && shows_at(screen, 24, 3, "line:")) {
    reading.place = Place::viewer;
    // Column 80 is the frame's; a longer key runs under it and on, unseen.
    int end = columns - 1;
    while (end >= 12 && cell_at(screen, 23, end).ch == ' ') --end;
    // An all-blank field leaves `end` at 11, so the key stays empty.
    for (int column = 12; column <= end; ++column) {
      reading.key += encode_utf8(cp437_to_unicode(cell_at(screen, 23, column).ch));
    }
  }
  return reading;
}

std::vector<KeyPress> keys_for_tap(const ScreenReading& reading, int column, int row) {
  std::vector<KeyPress> keys;
  if (reading.place != Place::menu || reading.highlighted_row == 0) return keys;
  if (row < list_first_row || row > list_last_row || column < list_first_column ||
      column > list_last_column) {
    return keys;
  }
  // With the highlight on row 11, a tap on row 14 gives three Downs and one on row 9 two Ups;
  // opening the title takes another tap.
  const int steps = row - reading.highlighted_row;
  if (steps == 0) {
    keys.push_back(named(PcKey::enter));
  } else {
    repeat(keys, steps > 0 ? PcKey::down : PcKey::up, steps > 0 ? steps : -steps);
  }
  return keys;
}

std::vector<KeyPress> keys_for_rows(const ScreenReading& reading, int rows) {
  std::vector<KeyPress> keys;
  if (reading.place == Place::other) return keys;
  repeat(keys, rows > 0 ? PcKey::down : PcKey::up, rows > 0 ? rows : -rows);
  return keys;
}

std::vector<KeyPress> keys_for_pages(const ScreenReading& reading, int pages) {
  std::vector<KeyPress> keys;
  if (reading.place != Place::viewer) return keys;
  repeat(keys, pages > 0 ? PcKey::page_down : PcKey::page_up, pages > 0 ? pages : -pages);
  return keys;
}

// Entry 2 of 5 from the viewer gives Esc, four Ups, two Downs and Enter.
std::vector<KeyPress> keys_to_open(const ScreenReading& reading, int entry, int count) {
  std::vector<KeyPress> keys;
  if (reading.place == Place::other || entry < 0 || entry >= count) return keys;
  if (reading.place == Place::viewer) keys.push_back(named(PcKey::escape));
  // Up at the first entry does nothing, so count - 1 of them reach it from anywhere.
  repeat(keys, PcKey::up, count - 1);
  repeat(keys, PcKey::down, entry);
  keys.push_back(named(PcKey::enter));
  return keys;
}

std::vector<KeyPress> keys_to_open_at_start(int entry) {
  std::vector<KeyPress> keys;
  // start_front_end fast-forwards only when keys come back, so -1 leaves the delays running.
  if (entry < 0) return keys;
  repeat(keys, PcKey::down, entry);
  keys.push_back(named(PcKey::enter));
  return keys;
}

}  // namespace velra::browser
