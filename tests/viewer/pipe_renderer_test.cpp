// SPDX-License-Identifier: GPL-2.0-or-later
#include "viewer/pipe_renderer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/headless/headless_front_end.h"

namespace velra {
namespace {

// Renders at the top left of a fresh screen, starting from light grey on black with the pipe
// state 4 on 1, so that a re-applied state shows in TextAttr.
struct Rendered {
  std::string text;                 // row 1, as long as the expected text
  std::vector<std::uint8_t> attrs;  // the attribute of each of those cells
  PipeState state;
  std::uint8_t text_attr = 0;
  int cursor_x = 0;
};

// Runs one line on a machine of its own, so no colour or cursor position leaks from one case to
// the next. `shown` is how many cells are read back, whether or not the line wrote them, so a
// count beyond the written text shows what was left untouched.
Rendered render(std::string_view line, std::size_t shown) {
  HeadlessMachine m;
  m.console.set_text_color(7);
  m.console.set_text_background(0);
  m.console.goto_xy(1, 1);
  PipeState state{4, 1};
  render_pipe_line(m.console, state, line);
  Rendered out;
  for (std::size_t column = 0; column < shown; ++column) {
    // The display counts rows and columns from 0, while goto_xy counts from 1: both name the top
    // left cell here.
    const Cell& cell = m.display.cell(0, static_cast<int>(column));
    out.text += static_cast<char>(cell.ch);
    out.attrs.push_back(cell.attr);
  }
  out.state = state;
  out.text_attr = m.console.text_attr();
  out.cursor_x = m.console.where_x();
  return out;
}

constexpr std::uint8_t grey = 0x07;     // TextAttr before any code
constexpr std::uint8_t applied = 0x14;  // the untouched pipe state 4 on 1, re-applied

// `text` also sets how many cells are compared, so `attrs` needs one entry for each of its
// characters. Blanks padded onto `text`, as in "a  ", check that nothing was written after the
// last real character.
struct PipeCase {
  const char* label;
  std::string line;
  std::string text;                 // what lands on row 1
  std::vector<std::uint8_t> attrs;  // per written cell
  PipeState state;                  // after the line
  // Kept apart from `attrs` because a code at the end of a line reaches no cell: "a|05" leaves its
  // cells at 0x07 but TextAttr at 0x15.
  std::uint8_t text_attr;
};

TEST(PipeRenderer, AppliesTheCodeTableAndItsQuirks) {
  // An attribute is the background times 16 plus the foreground, and a code replaces only its own
  // half of the state. From 4 on 1, "|B7" gives 7 and 4, so 0x74, and "|12" gives 1 and 12, so
  // 0x1c.
  const std::vector<PipeCase> cases = {
      {"no codes: written in TextAttr, not the pipe state", "ab", "ab", {grey, grey}, {4, 1}, grey},
      {"foreground code", "|11x", "x", {0x1b}, {11, 1}, 0x1b},
      {"foreground 00", "|00x", "x", {0x10}, {0, 1}, 0x10},
      {"foreground 09", "|09x", "x", {0x19}, {9, 1}, 0x19},
      {"foreground 15", "|15x", "x", {0x1f}, {15, 1}, 0x1f},
      {"background B0", "|B0x", "x", {0x04}, {4, 0}, 0x04},
      {"background B7", "|B7x", "x", {0x74}, {4, 7}, 0x74},
      {"text before a code keeps the old colour", "a|12b", "ab", {grey, 0x1c}, {12, 1}, 0x1c},
      {"second of two codes is written as text",
       "|11|12x",
       "|12x",
       {0x1b, 0x1b, 0x1b, 0x1b},
       {11, 1},
       0x1b},
      {"code then background code", "|14y|B2z", "yz", {0x1e, 0x2e}, {14, 2}, 0x2e},
      {"16 is swallowed but re-applies the state", "|16x", "x", {applied}, {4, 1}, applied},
      {"a digit and a letter is swallowed", "|1ax", "x", {applied}, {4, 1}, applied},
      {"99 is swallowed", "|99x", "x", {applied}, {4, 1}, applied},
      {"B8 is swallowed", "|B8x", "x", {applied}, {4, 1}, applied},
      {"B and a letter is swallowed", "|Bax", "x", {applied}, {4, 1}, applied},
      {"code cut to one character re-applies and writes nothing",
       "a|1",
       "a  ",
       {grey, grey, grey},
       {4, 1},
       applied},
      {"code at the very end changes colour, writes nothing more",
       "a|05",
       "a  ",
       {grey, grey, grey},
       {5, 1},
       0x15},
      {"bar then lower-case letter is text", "|b1", "|b1", {grey, grey, grey}, {4, 1}, grey},
      {"bar then bar is text", "||x", "||x", {grey, grey, grey}, {4, 1}, grey},
      {"bar then bar: the second bar can start a code", "||11x", "|x", {grey, 0x1b}, {11, 1}, 0x1b},
      {"bar then blank is text", "| 1", "| 1", {grey, grey, grey}, {4, 1}, grey},
      {"bar last in the line is text", "ab|", "ab|", {grey, grey, grey}, {4, 1}, grey},
  };
  for (const PipeCase& c : cases) {
    SCOPED_TRACE(c.label);
    const Rendered r = render(c.line, c.text.size());
    EXPECT_EQ(r.text, c.text);
    EXPECT_EQ(r.attrs, c.attrs);
    EXPECT_EQ(r.state.fg, c.state.fg);
    EXPECT_EQ(r.state.bg, c.state.bg);
    EXPECT_EQ(r.text_attr, c.text_attr);
  }
}

// Every bar, code-starting character and second byte, against the table written out as text:
// "00" to "15" set the foreground, "B0" to "B7" the background, all else changes nothing.
TEST(PipeRenderer, EveryCodeAgainstTheWrittenOutTable) {
  // The index of each string is the colour it selects.
  std::vector<std::string> foreground_codes;
  for (int n = 0; n <= 15; ++n) {
    char code[3];
    std::snprintf(code, sizeof code, "%02d", n);
    // The length of 2 leaves out the terminating null.
    foreground_codes.emplace_back(code, 2);
  }
  // One machine serves all 11 * 256 codes, so colours, cursor and pipe state are set again before
  // each one.
  HeadlessMachine m;
  const std::string starts = "0123456789B";
  for (char first : starts) {
    for (int second = 0; second < 256; ++second) {
      // Built from single characters so that a second byte of 0 stays in the string as a real
      // character.
      const std::string code = {first, static_cast<char>(second)};
      SCOPED_TRACE(code);
      PipeState expected{4, 1};
      for (int n = 0; n <= 15; ++n) {
        if (code == foreground_codes[static_cast<std::size_t>(n)])
          expected.fg = static_cast<std::uint8_t>(n);
      }
      // `second` is compared as an int, so bytes from 128 up cannot turn negative. For "B5", 53 -
      // 48 gives background 5 and the attribute 0x54.
      if (first == 'B' && second >= '0' && second <= '7')
        expected.bg = static_cast<std::uint8_t>(second - '0');

      m.console.set_text_color(7);
      m.console.set_text_background(0);
      m.console.goto_xy(1, 1);
      PipeState state{4, 1};
      render_pipe_line(m.console, state, "|" + code + "z");
      // ASSERT leaves the test at the first wrong code instead of reporting every later one too.
      ASSERT_EQ(state.fg, expected.fg);
      ASSERT_EQ(state.bg, expected.bg);
      const auto attr = static_cast<std::uint8_t>(expected.bg << 4 | expected.fg);
      ASSERT_EQ(m.console.text_attr(), attr);
      ASSERT_EQ(m.display.cell(0, 0), (Cell{'z', attr}));
      // The cell may still hold the same z from the previous code; the cursor in column 2 shows
      // that this line wrote exactly one character.
      ASSERT_EQ(m.console.where_x(), 2);
    }
  }
}

TEST(PipeRenderer, AnyCodeClearsTheBlinkBit) {
  // A foreground code, a background code, a swallowed code and one cut short.
  for (const char* line : {"|03", "|B3", "|77", "|1"}) {
    SCOPED_TRACE(line);
    HeadlessMachine m;
    m.console.set_text_color(194);  // green with bit 7 set
    // Without the bit set beforehand, the check after rendering would prove nothing.
    ASSERT_NE(m.console.text_attr() & 0x80, 0);
    PipeState state{2, 0};
    render_pipe_line(m.console, state, line);
    EXPECT_EQ(m.console.text_attr() & 0x80, 0);
  }
}

TEST(PipeRenderer, EmptyLineChangesNothing) {
  HeadlessMachine m;
  m.console.set_text_color(194);
  m.console.goto_xy(5, 3);
  // Applying this state would give 0x29, so an unchanged 0x82 shows that it was not applied.
  PipeState state{9, 2};
  render_pipe_line(m.console, state, "");
  EXPECT_EQ(m.console.text_attr(), 0x80 | 2);
  EXPECT_EQ(m.console.where_x(), 5);
  EXPECT_EQ(m.console.where_y(), 3);
}

TEST(PipeRenderer, ControlCharactersActOnTheConsole) {
  HeadlessMachine m;
  m.console.goto_xy(1, 1);
  PipeState state;
  // The literal is split because c is a hex digit and would otherwise be read as part of the \x08
  // escape.
  render_pipe_line(m.console, state,
                   "ab\x08"
                   "c\x07");
  EXPECT_EQ(m.display.cell(0, 0).ch, 'a');
  EXPECT_EQ(m.display.cell(0, 1).ch, 'c');  // the step back wrote over the b
  EXPECT_EQ(m.impl.beeps, 1);

  // Carries on from the cursor the first call left in column 3 of row 1.
  render_pipe_line(m.console, state, "\rZ\nY");
  EXPECT_EQ(m.display.cell(0, 0).ch, 'Z');  // the return went to column 1
  EXPECT_EQ(m.display.cell(1, 1).ch, 'Y');  // the line feed kept the column
}

TEST(PipeRenderer, LineOfMoreThan80CharactersContinuesOnTheNextRow) {
  HeadlessMachine m;
  m.console.goto_xy(1, 1);
  PipeState state;
  // The code takes up no cell: 85 characters write 82 cells, 80 on the first row and 2 on the
  // next, which leaves the cursor in column 3.
  render_pipe_line(m.console, state, std::string(80, 'a') + "|12bc");
  EXPECT_EQ(m.display.cell(0, 79).ch, 'a');
  EXPECT_EQ(m.display.cell(1, 0).ch, 'b');
  EXPECT_EQ(m.display.cell(1, 1).ch, 'c');
  EXPECT_EQ(m.console.where_y(), 2);
  EXPECT_EQ(m.console.where_x(), 3);
}

}  // namespace
}  // namespace velra
