// SPDX-License-Identifier: GPL-2.0-or-later
#include "machine/console.h"

#include <gtest/gtest.h>

#include "host/headless/headless_front_end.h"

namespace velra {
namespace {

// Drives a Console over a VgaDisplay and a headless front end, then reads the outcome from the
// display's cells, the adapter cursor, the beeps and frames counted, or the clock. Console
// coordinates count from 1 with the column first, while cells count from 0 with the row first, so
// goto_xy(5, 3) is cell(2, 4). Keys are queued before read_key asks for them, and the end of the
// program arrives as a ProgramEnded exception carrying the exit code and message.
TEST(Console, TextColourRulesPinBitSevenAndKeepTheBackground) {
  struct Case {
    std::uint8_t start, colour, expected;
  };
  // In the second row 194 is 0xc2: its low four bits give foreground 2, being above 15 sets bit 7,
  // and the old background 0x10 stays, which makes 0x92.
  const Case cases[] = {
      {0x00, 194, 0x82},  // 194 is foreground 2 with bit 7
      {0x1f, 194, 0x92},  // the background bits 4-6 survive
      {0x9f, 5, 0x15},    // 0-15 clear bit 7
      {0x70, 16, 0xf0},   // 16 keeps only bit 7
      {0x07, 255, 0x8f}, {0xff, 0, 0x70},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.start) << " with " << int(c.colour));
    HeadlessMachine machine;
    machine.console.set_text_color(0);
    machine.console.set_text_background(0);
    // Reach the start attribute through the public operations only.
    machine.console.set_text_color(
        static_cast<std::uint8_t>((c.start & 0x0f) | (c.start & 0x80 ? 16 : 0)));
    // The background covers bits 4-6 only, so bit 7 of the start value had to come from the 16
    // added to the colour.
    machine.console.set_text_background(static_cast<std::uint8_t>((c.start >> 4) & 7));
    ASSERT_EQ(machine.console.text_attr(), c.start);
    machine.console.set_text_color(c.colour);
    EXPECT_EQ(machine.console.text_attr(), c.expected);
  }
}

TEST(Console, BackgroundTakesThreeBitsAndKeepsBlink) {
  HeadlessMachine machine;
  machine.console.set_text_color(194);
  machine.console.set_text_background(10);  // 10 & 7 is green
  // 0x80 from the colour, 0x20 from the background and 0x02 from the foreground.
  EXPECT_EQ(machine.console.text_attr(), 0xa2);
}

TEST(Console, StartsWithTheAttributeUnderTheCursorWithoutBlink) {
  HeadlessMachine base;
  VgaDisplay display;
  display.cell(0) = Cell{'x', 0x9e};
  // The attribute is picked up on construction, so the cell has to be filled first; 0x9e without
  // bit 7 is 0x1e.
  Console console(display, base.front_end);
  EXPECT_EQ(console.text_attr(), 0x1e);
}

TEST(Console, GotoIgnoresPlacesOffTheWindow) {
  HeadlessMachine machine;
  machine.console.goto_xy(10, 5);
  // A bad place is ignored as a whole, not clamped: (-3, -3) would otherwise end at (1, 1).
  for (auto [x, y] : {std::pair{0, 5}, {81, 5}, {10, 0}, {10, 26}, {-3, -3}}) {
    machine.console.goto_xy(x, y);
    EXPECT_EQ(machine.console.where_x(), 10);
    EXPECT_EQ(machine.console.where_y(), 5);
  }
  machine.console.goto_xy(80, 25);
  EXPECT_EQ(machine.console.where_x(), 80);
  EXPECT_EQ(machine.console.where_y(), 25);
}

TEST(Console, ControlCharactersActOnTheCursor) {
  HeadlessMachine machine;
  Console& console = machine.console;
  console.goto_xy(5, 3);
  console.write_char(7);
  EXPECT_EQ(machine.impl.beeps, 1);
  EXPECT_EQ(console.where_x(), 5);
  console.write_char(8);
  EXPECT_EQ(console.where_x(), 4);
  console.goto_xy(1, 3);
  // In column 1 a backspace has nowhere to go and the column stays.
  console.write_char(8);
  EXPECT_EQ(console.where_x(), 1);
  console.goto_xy(30, 3);
  console.write_char(10);
  EXPECT_EQ(console.where_x(), 30);
  EXPECT_EQ(console.where_y(), 4);
  console.write_char(13);
  EXPECT_EQ(console.where_x(), 1);
  EXPECT_EQ(console.where_y(), 4);
  EXPECT_EQ(machine.display.cell(3, 0).ch, 0x20) << "control bytes store nothing";
}

TEST(Console, OtherBytesAreStoredAndWrapAfterColumn80) {
  HeadlessMachine machine;
  Console& console = machine.console;
  console.set_text_color(14);
  console.goto_xy(79, 2);
  console.write_text("ab");
  // The 'b' in column 80 has already wrapped the cursor, so these two bytes land at the start of
  // row 3; neither counts as a control character.
  console.write_char(0);
  console.write_char(255);
  EXPECT_EQ(machine.display.cell(1, 78), (Cell{'a', 14}));
  EXPECT_EQ(machine.display.cell(1, 79), (Cell{'b', 14}));
  EXPECT_EQ(machine.display.cell(2, 0), (Cell{0, 14}));
  EXPECT_EQ(machine.display.cell(2, 1), (Cell{255, 14}));
  EXPECT_EQ(console.where_x(), 3);
  EXPECT_EQ(console.where_y(), 3);
}

TEST(Console, LineFeedOnTheLastRowScrollsTheWindowOnly) {
  HeadlessMachine machine;
  Console& console = machine.console;
  machine.display.cell(25, 0) = Cell{'p', 0x4f};  // a page row below the window
  console.goto_xy(1, 1);
  console.write_char('t');
  console.goto_xy(1, 25);
  console.write_char('z');
  // Set after 't' and 'z' are written, so it colours only 'w' and the blank row that the scroll
  // brings in: 0x17 is background 1 with foreground 7.
  console.set_text_background(1);
  console.goto_xy(80, 25);
  console.write_char('w');  // fills the last cell, wraps, scrolls
  EXPECT_EQ(machine.display.cell(23, 0).ch, 'z');
  EXPECT_EQ(machine.display.cell(23, 79).ch, 'w');
  EXPECT_EQ(machine.display.cell(24, 0), (Cell{0x20, 0x17})) << "new row blank in TextAttr";
  EXPECT_EQ(machine.display.cell(0, 0).ch, 0x20) << "the top row scrolled away";
  EXPECT_EQ(machine.display.cell(25, 0), (Cell{'p', 0x4f}));
  EXPECT_EQ(console.where_y(), 25);
  EXPECT_EQ(console.where_x(), 1);
}

TEST(Console, WriteCharWithWidthPadsOnTheLeft) {
  HeadlessMachine machine;
  Console& console = machine.console;
  for (auto [width, column] : {std::pair<std::int16_t, int>{4, 4}, {1, 1}, {0, 1}, {-5, 1}}) {
    SCOPED_TRACE(width);
    console.goto_xy(1, 7);
    // The dots show that padding writes real spaces over old text instead of just moving the
    // cursor.
    console.write_text(std::string(10, '.'));
    console.goto_xy(1, 7);
    console.write_char('#', width);
    EXPECT_EQ(console.where_x(), column + 1);
    EXPECT_EQ(machine.display.cell(6, column - 1).ch, '#');
    for (int c = 0; c < column - 1; ++c) EXPECT_EQ(machine.display.cell(6, c).ch, ' ');
  }
}

TEST(Console, AdapterCursorFollowsEveryWriteWithoutAWait) {
  HeadlessMachine machine;
  machine.console.goto_xy(10, 3);
  // Column 10 of row 3 is 2 * 80 + 9 = 169; three letters take it to 172 and the line end to 240.
  EXPECT_EQ(machine.display.cursor_cell(), 2u * 80 + 9);
  machine.console.write_text("abc");
  EXPECT_EQ(machine.display.cursor_cell(), 2u * 80 + 12);
  machine.console.write_line();
  EXPECT_EQ(machine.display.cursor_cell(), 3u * 80);
  machine.console.clear_screen();
  EXPECT_EQ(machine.display.cursor_cell(), 0u);
  EXPECT_TRUE(machine.impl.frames.empty());
}

TEST(Console, NumbersHaveNoPadding) {
  HeadlessMachine machine;
  machine.console.write_number(0);
  machine.console.write_char('|');
  machine.console.write_number(1234);
  machine.console.write_char('|');
  machine.console.write_number(-7);
  machine.console.write_number(65535);
  EXPECT_EQ(machine.display.cell(0, 0).ch, '0');
  std::string row;
  for (int c = 0; c < 14; ++c) row += static_cast<char>(machine.display.cell(0, c).ch);
  // The -7 and 65535 run together because nothing separates them, and 65535 keeps its value
  // instead of turning into -1 as it would in 16 signed bits.
  EXPECT_EQ(row, "0|1234|-765535");
}

TEST(Console, TwoPartKeysGiveZeroThenTheScanCode) {
  HeadlessMachine machine;
  machine.type_scan(scan_code::down);
  machine.type('a');
  EXPECT_EQ(machine.console.read_key(), 0);
  const std::size_t frames = machine.impl.frames.size();
  EXPECT_EQ(machine.console.read_key(), scan_code::down);
  EXPECT_EQ(machine.impl.frames.size(), frames) << "the scan code comes at once, no wait";
  // The 'a' was queued before the first read, yet the pending scan code comes out ahead of it.
  EXPECT_EQ(machine.console.read_key(), 'a');
}

// The break is met inside read_key, which writes the two characters at the cursor, (5, 10) or
// cell(9, 4), moves to the start of the next row and throws instead of returning a key.
TEST(Console, CtrlBreakDropsKeysWritesCaretCAndEndsWith255) {
  HeadlessMachine machine;
  machine.console.goto_xy(5, 10);
  machine.press_ctrl_break();
  machine.type('x');
  try {
    machine.console.read_key();
    FAIL() << "Ctrl-Break must end the program";
  } catch (const ProgramEnded& ended) {
    EXPECT_EQ(ended.exit_code, 255);
    EXPECT_TRUE(ended.message.empty());
  }
  EXPECT_EQ(machine.display.cell(9, 4).ch, '^');
  EXPECT_EQ(machine.display.cell(9, 5).ch, 'C');
  EXPECT_EQ(machine.console.where_x(), 1);
  EXPECT_EQ(machine.console.where_y(), 11);
}

TEST(Console, RetracesComeSeventyTimesASecond) {
  HeadlessMachine machine;
  for (int i = 0; i < 70; ++i) machine.console.wait_retrace();
  // The sum is exact only if each retrace is placed by its number: adding a rounded 14286 seventy
  // times would give 1'000'020.
  EXPECT_EQ(machine.impl.clock_us, 1'000'000u);
  machine.console.delay_ms(3000);
  EXPECT_EQ(machine.impl.clock_us, 4'000'000u);
}

TEST(Console, RunTimeErrorEndsWithItsNumberAndMessage) {
  HeadlessMachine machine;
  try {
    machine.console.run_time_error(2, "opening the index file ./velra01.ndx");
    FAIL() << "a run-time error must end the program";
  } catch (const ProgramEnded& ended) {
    EXPECT_EQ(ended.exit_code, 2);
    // The number serves both as exit code and in the text, which is the caller's words framed by
    // "Runtime error 2 at" and a full stop.
    EXPECT_EQ(ended.message, "Runtime error 2 at opening the index file ./velra01.ndx.");
  }
}

}  // namespace
}  // namespace velra
