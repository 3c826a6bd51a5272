// SPDX-License-Identifier: GPL-2.0-or-later
// The text console: cursor-addressed output through TextAttr into rows 0-24 of the cell memory,
// two-part keys, delays and the retrace wait. It never touches a real terminal; the front end
// shows the adapter whenever the program waits.
#pragma once

#include <cstdint>
#include <string_view>

#include "machine/adapter_timing.h"
#include "machine/front_end.h"
#include "machine/key_codes.h"
#include "machine/vga_display.h"

namespace velra {

class Console {
 public:
  static constexpr int window_columns = 80;
  static constexpr int window_rows = 25;

  Console(VgaDisplay& display, FrontEnd& front_end);

  // Colours 16-255 keep their low nibble and set bit 7, so 194 is green with blink.
  void set_text_color(std::uint8_t colour);
  void set_text_background(std::uint8_t colour);
  std::uint8_t text_attr() const { return text_attr_; }

  // 1-based; a place off the window is ignored.
  void goto_xy(int x, int y);
  int where_x() const { return x_; }
  int where_y() const { return y_; }
  void clear_screen();

  // 7 beeps, 8 steps back, 13 returns, 10 feeds a line; others are stored and advance.
  void write_char(std::uint8_t ch);
  // width - 1 blanks then ch when width > 1.
  void write_char(std::uint8_t ch, std::int16_t width);
  void write_text(std::string_view text);
  void write_number(long number);
  void write_line();

  // Two-part protocol: a key without a character gives 0, the next call its scan code.
  std::uint8_t read_key();
  void delay_ms(std::uint32_t ms);
  // Returns at the start of the next vertical retrace, 70 a second.
  void wait_retrace();

  VgaDisplay& display() { return display_; }
  FrontEnd& front_end() { return front_end_; }

  // Between two file calls: takes the keys typed meanwhile and acts on a Ctrl-Break as after
  // a write. Fits DosTextFile's call check, with the console as the context.
  static void check_break_between_calls(void* console);

  // Ends the program with "Runtime error N at PLACE." and N as the exit code.
  [[noreturn]] void run_time_error(int number, std::string_view place);

 private:
  void put_glyph(std::uint8_t ch);
  void line_feed();
  void sync_cursor();
  void check_break();

  VgaDisplay& display_;
  FrontEnd& front_end_;
  std::uint8_t text_attr_;
  int x_ = 1;
  int y_ = 1;
  std::uint8_t pending_scan_ = 0;
  bool scan_pending_ = false;
};

}  // namespace velra
