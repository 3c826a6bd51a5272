// SPDX-License-Identifier: GPL-2.0-or-later
// What a terminal of a given size should show for the adapter's state: glyphs with resolved
// colours, the 80x25 screen centred (or a notice when it does not fit), graphics as half-block
// cells. Pure: it reads the adapter and writes nothing.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>

#include "host/terminal/codec/terminal_colour.h"
#include "machine/adapter_timing.h"
#include "machine/vga_display.h"

namespace velra::terminal {

// One terminal cell as seen: a CP437 code and the colours the terminal shows. Cells compare by
// what a person sees: a blank ignores its foreground, a full block its background.
struct TermCell {
  std::uint8_t glyph = 0x20;
  Rgb fg;
  Rgb bg;
  bool operator==(const TermCell&) const = default;
};

// What the terminal shows: the picture (the adapter's 80x25 screen, or the notice when that does
// not fit) at its place, and blanks in the margin colour all around it. Only the picture is kept
// cell by cell, so comparing and encoding cost the same whatever the terminal's size.
struct TermScreen {
  static constexpr int max_picture_columns = VgaDisplay::columns;
  static constexpr int max_picture_rows = VgaDisplay::visible_rows;

  int columns = 0;  // the terminal as drawn on
  int rows = 0;
  int picture_columns = 0;
  int picture_rows = 0;
  int top = 0;  // the terminal row and column of the picture's first cell
  int left = 0;
  Rgb margin;
  std::array<TermCell, static_cast<std::size_t>(max_picture_columns* max_picture_rows)> cells{};
  bool cursor_visible = false;
  int cursor_row = 0;  // 0-based terminal position
  // Palette mode: the cells' colours are the attribute colour numbers, each written as its
  // standard VGA colour, and the terminal's 16 indexed colours show them; `palette` holds what
  // those entries must show (by attribute colour), `palette_used` which of them any cell or
  // margin shows. Off for graphics, which keeps its cell colours.
  bool palette_mode = false;
  std::uint16_t palette_used = 0;
  std::array<Rgb, 16> palette{};
  int cursor_column = 0;

  // A cell of the picture.
  TermCell& at(int row, int column) {
    assert(holds(row, column) && "cell off the picture");
    return cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(picture_columns) +
                 static_cast<std::size_t>(column)];
  }
  const TermCell& at(int row, int column) const {
    assert(holds(row, column) && "cell off the picture");
    return cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(picture_columns) +
                 static_cast<std::size_t>(column)];
  }
  // Whether a picture position (0-based, within the picture) names one of its cells.
  bool holds(int row, int column) const {
    return row >= 0 && row < picture_rows && column >= 0 && column < picture_columns;
  }
  bool in_picture(int row, int column) const {
    return row >= top && row < top + picture_rows && column >= left &&
           column < left + picture_columns;
  }
  // What the terminal shows at a terminal position: a picture cell or a margin blank.
  TermCell seen(int row, int column) const {
    return in_picture(row, column) ? at(row - top, column - left) : TermCell{0x20, margin, margin};
  }
  // Same size and the picture in the same place: only cells and colours can differ.
  bool same_layout(const TermScreen& other) const {
    return columns == other.columns && rows == other.rows &&
           picture_columns == other.picture_columns && picture_rows == other.picture_rows &&
           top == other.top && left == other.left;
  }
  bool operator==(const TermScreen&) const = default;
};

// Terminal sizes past these are drawn on as if they were this big: the picture stays whole and
// visible, and margins never cost more than this area.
inline constexpr int max_drawn_columns = 2000;
inline constexpr int max_drawn_rows = 1000;

struct ComposeOptions {
  int columns = VgaDisplay::columns;
  int rows = VgaDisplay::visible_rows;
  ColourDepth depth = ColourDepth::direct_24;
  // The blink phase: false while blinking characters are hidden (attribute bit 7, blink on).
  bool blink_shown = true;
  // Text in the terminal's 16 indexed colours, set from the DAC (the terminal answered the
  // palette query).
  bool palette_mode = false;
};

// The fewest rows that show everything the program writes: row 25 holds only decoration.
inline constexpr int min_rows_shown = 24;

// Whether a terminal of this size shows the screen (else it gets a notice of the size needed).
constexpr bool screen_fits(int columns, int rows) {
  return columns >= VgaDisplay::columns && rows >= min_rows_shown;
}

// Fills `screen` in place: a frame needs no memory of its own.
void compose_screen(const VgaDisplay& display, const ComposeOptions& options, TermScreen& screen);
TermScreen compose_screen(const VgaDisplay& display, const ComposeOptions& options);

// Whether any character shown blinks, so that the picture changes with time alone.
bool shows_blinking(const VgaDisplay& display);

// Gives every cell its seen form: blanks take their background as foreground, full blocks
// their foreground as background, so that equal-looking cells compare equal.
TermCell seen_cell(std::uint8_t glyph, Rgb fg, Rgb bg);

}  // namespace velra::terminal
