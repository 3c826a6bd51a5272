// SPDX-License-Identifier: GPL-2.0-or-later
#include "machine/console.h"

#include <algorithm>
#include <cstdio>

#include "core/run_time_error.h"

namespace velra {

// Keeps a 1-based cursor and a current attribute, and turns output into cells of the display's
// first 25 rows. Public writes go through put_glyph, which moves only the console's own cursor,
// and finish in check_break, which copies that cursor to the adapter and acts on a Ctrl-Break.
// Waits and key reads also copy the cursor first, because the front end shows the display while it
// waits.
Console::Console(VgaDisplay& display, FrontEnd& front_end)
    : display_(display), front_end_(front_end) {
  if (display_.mode() != video_mode::text_80x25) display_.set_video_mode(video_mode::text_80x25);
  const std::size_t cursor = display_.cursor_cell();
  const std::size_t window_cells = window_columns * window_rows;
  // A cursor below the window starts at the top left instead; cell 165 gives x 6, y 3.
  const std::size_t at = cursor < window_cells ? cursor : 0;
  x_ = static_cast<int>(at % window_columns) + 1;
  y_ = static_cast<int>(at / window_columns) + 1;
  // Bit 7 is dropped, so blinking is not inherited from the cell under the cursor.
  text_attr_ = static_cast<std::uint8_t>(display_.cell(at).attr & 0x7f);
}

void Console::set_text_color(std::uint8_t colour) {
  if ((colour & 0xf0) != 0) colour = static_cast<std::uint8_t>((colour & 15) | 128);
  // Only the background bits survive, so a colour below 16 also turns blinking off.
  text_attr_ = static_cast<std::uint8_t>((text_attr_ & 0x70) | colour);
}

void Console::set_text_background(std::uint8_t colour) {
  // Keeps the foreground and bit 7; background 9 becomes 1.
  text_attr_ = static_cast<std::uint8_t>((text_attr_ & 0x8f) | ((colour & 7) << 4));
}

void Console::goto_xy(int x, int y) {
  if (x < 1 || x > window_columns || y < 1 || y > window_rows) return;
  x_ = x;
  y_ = y;
  sync_cursor();
}

void Console::clear_screen() {
  for (int row = 0; row < window_rows; ++row) {
    for (int column = 0; column < window_columns; ++column) {
      display_.cell(row, column) = Cell{0x20, text_attr_};
    }
  }
  x_ = y_ = 1;
  sync_cursor();
}

void Console::line_feed() {
  if (y_ < window_rows) {
    ++y_;
    return;
  }
  auto cells = display_.cells();
  // Moves rows 1-24 up by one; copying forwards is right for this overlap because the destination
  // comes first.
  std::copy(cells.begin() + window_columns, cells.begin() + window_columns * window_rows,
            cells.begin());
  for (int column = 0; column < window_columns; ++column) {
    display_.cell(window_rows - 1, column) = Cell{0x20, text_attr_};
  }
}

void Console::put_glyph(std::uint8_t ch) {
  switch (ch) {
    case 7:
      front_end_.beep();
      return;
    case 8:
      if (x_ > 1) --x_;
      return;
    case 13:
      x_ = 1;
      return;
    case 10:
      line_feed();
      return;
    default:
      display_.cell(y_ - 1, x_ - 1) = Cell{ch, text_attr_};
      // Column 80 wraps at once, so a character written at the bottom right scrolls the window.
      if (++x_ > window_columns) {
        x_ = 1;
        line_feed();
      }
  }
}

void Console::write_char(std::uint8_t ch) {
  put_glyph(ch);
  check_break();
}

void Console::write_char(std::uint8_t ch, std::int16_t width) {
  for (int i = 1; i < width; ++i) put_glyph(' ');
  put_glyph(ch);
  check_break();
}

void Console::write_text(std::string_view text) {
  for (char ch : text) put_glyph(static_cast<std::uint8_t>(ch));
  check_break();
}

void Console::write_number(long number) {
  char digits[24];
  const int length = std::snprintf(digits, sizeof digits, "%ld", number);
  write_text(std::string_view(digits, static_cast<std::size_t>(std::max(length, 0))));
}

void Console::write_line() {
  put_glyph(13);
  put_glyph(10);
  check_break();
}

void Console::sync_cursor() {
  display_.set_cursor_cell(static_cast<std::size_t>((y_ - 1) * window_columns + (x_ - 1)));
}

std::uint8_t Console::read_key() {
  // The second half of a two-part key is handed over without waiting or asking the front end.
  if (scan_pending_) {
    scan_pending_ = false;
    check_break();
    return pending_scan_;
  }
  sync_cursor();
  const KeyPress key = front_end_.read_key(display_);
  check_break();
  if (key.code == 0) {
    pending_scan_ = key.scan;
    scan_pending_ = true;
  }
  return key.code;
}

void Console::delay_ms(std::uint32_t ms) {
  sync_cursor();
  // Widened before multiplying, as a delay over about 4.29 million ms would overflow 32 bits in
  // microseconds.
  front_end_.wait_until_us(front_end_.now_us() + std::uint64_t{ms} * 1000, display_);
}

void Console::wait_retrace() {
  // The first retrace to begin strictly after now.
  const std::uint64_t deadline = retrace_start_us(retraces_at(front_end_.now_us()) + 1);
  sync_cursor();
  front_end_.wait_until_us(deadline, display_);
}

void Console::check_break() {
  // The adapter's cursor follows every write, so whatever ends the program next leaves the
  // terminal's cursor where the console's is.
  sync_cursor();
  if (!front_end_.break_requested()) return;
  // Ctrl-Break: pending keys go, "^C" and a line end are written, the program ends with 255.
  front_end_.discard_keys();
  // Uses put_glyph from here, since write_text would come back into check_break.
  scan_pending_ = false;
  put_glyph('^');
  put_glyph('C');
  put_glyph(13);
  put_glyph(10);
  sync_cursor();
  front_end_.end_program(255, display_, {});
}

void Console::check_break_between_calls(void* console) {
  Console& self = *static_cast<Console*>(console);
  // Polling comes first because it raises the flag that check_break tests.
  self.front_end_.poll_keys(self.display_);
  self.check_break();
}

void Console::run_time_error(int number, std::string_view place) {
  sync_cursor();
  front_end_.end_program(number, display_, run_time_error_message(number, place));
}

}  // namespace velra
