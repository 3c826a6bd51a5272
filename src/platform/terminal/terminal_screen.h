// What a terminal of a given size should show for the adapter's state: a grid of glyphs with
// resolved colours, the 80x25 screen centred (or a notice when it does not fit), graphics as
// half-block cells. Pure: it reads the adapter and writes nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/terminal/terminal_colour.h"
#include "platform/vga_display.h"

namespace velra::terminal {

// One terminal cell as seen: a CP437 code and the colours the terminal shows. Cells compare by
// what a person sees: a blank ignores its foreground, a full block its background.
struct TermCell {
  std::uint8_t glyph = 0x20;
  Rgb fg;
  Rgb bg;
  bool operator==(const TermCell&) const = default;
};

struct TermScreen {
  int columns = 0;
  int rows = 0;
  std::vector<TermCell> cells;  // rows * columns, row by row
  bool cursor_visible = false;
  int cursor_row = 0;  // 0-based terminal position
  int cursor_column = 0;

  TermCell& at(int row, int column) {
    return cells[static_cast<std::size_t>(row * columns + column)];
  }
  const TermCell& at(int row, int column) const {
    return cells[static_cast<std::size_t>(row * columns + column)];
  }
  bool operator==(const TermScreen&) const = default;
};

struct ComposeOptions {
  int columns = VgaDisplay::columns;
  int rows = VgaDisplay::visible_rows;
  ColourDepth depth = ColourDepth::direct_24;
  // The blink phase: false while blinking characters are hidden (attribute bit 7, blink on).
  bool blink_shown = true;
};

// The fewest rows that show everything the program writes: row 25 holds only decoration.
inline constexpr int min_rows_shown = 24;

// Whether a terminal of this size shows the screen (else it gets a notice of the size needed).
constexpr bool screen_fits(int columns, int rows) {
  return columns >= VgaDisplay::columns && rows >= min_rows_shown;
}

// Blinking characters show for 16 retraces, then hide for 16, as the adapter's counter does.
constexpr bool blink_phase_shown(std::uint64_t retrace_count) {
  return (retrace_count / 16) % 2 == 0;
}

TermScreen compose_screen(const VgaDisplay& display, const ComposeOptions& options);

// Whether any character shown blinks, so that the picture changes with time alone.
bool shows_blinking(const VgaDisplay& display);

// Gives every cell its seen form: blanks take their background as foreground, full blocks
// their foreground as background, so that equal-looking cells compare equal.
TermCell seen_cell(std::uint8_t glyph, Rgb fg, Rgb bg);

}  // namespace velra::terminal
