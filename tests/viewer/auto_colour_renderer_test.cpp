// SPDX-License-Identifier: GPL-2.0-or-later
#include "viewer/auto_colour_renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/headless/headless_front_end.h"

namespace velra {
namespace {

std::vector<std::uint8_t> foregrounds(const VgaDisplay& display, int row, int from, int n) {
  std::vector<std::uint8_t> out;
  for (int column = from; column < from + n; ++column) {
    out.push_back(static_cast<std::uint8_t>(display.cell(row, column).attr & 0x0f));
  }
  return out;
}

// The glints of the 8-character line "velra ok", worked out from the generator's formula:
// the seed starts at the length, 8, and each draw sets seed = seed * 134775813 + 1 mod 2^32,
// then random(5) = seed * 5 div 2^32.
//   draw 1: seed 1078206505, 5 * seed = 5391032525,  div 2^32 = 1
//   draw 2: seed 2872165582, 5 * seed = 14360827910, div 2^32 = 3  -> a glint starts
//   draw 3: seed 2548240391, 5 * seed = 12741201955, div 2^32 = 2
//   draw 4: seed 3286952996, 5 * seed = 16434764980, div 2^32 = 3  (phase is not 0: ignored)
//   draw 5: seed 1987652789, 5 * seed = 9938263945,  div 2^32 = 2
//   draw 6: seed 3641914250, 5 * seed = 18209571250, div 2^32 = 4
//   draw 7: seed 272837043,  5 * seed = 1364185215,  div 2^32 = 0
//   draw 8: seed 3630701696, 5 * seed = 18153508480, div 2^32 = 4
// Phase before each character: 0, 0, 1, 2, 3, 4, 5, 0 with scheme 1 (cycle 6); with scheme 3
// (cycle 4) it wraps after phase 3: 0, 0, 1, 2, 3, 0, 0, 0.
TEST(AutoColourRenderer, GlintsWhereTheLengthSeededGeneratorSays) {
  struct SchemeCase {
    int scheme;
    std::vector<std::uint8_t> colours;
  };
  const std::vector<SchemeCase> cases = {
      {1, {8, 8, 3, 11, 15, 11, 3, 8}},    // 8, 3, 11, 15, 11, 3
      {2, {8, 8, 2, 10, 14, 15, 14, 10}},  // 8, 2, 10, 14, 15, 14, 10, 2
      {3, {8, 8, 7, 15, 7, 8, 8, 8}},      // 8, 7, 15, 7
      {4, {8, 8, 5, 13, 5, 8, 8, 8}},      // 8, 5, 13, 5
      {5, {8, 8, 4, 12, 14, 15, 14, 12}},  // 8, 4, 12, 14, 15, 14, 12, 4
  };
  for (const SchemeCase& c : cases) {
    SCOPED_TRACE("scheme " + std::to_string(c.scheme));
    HeadlessMachine m;
    RandomGenerator random;
    random.set_seed(12345);
    m.console.goto_xy(1, 1);
    render_auto_line(m.console, random, c.scheme, "velra ok");
    EXPECT_EQ(foregrounds(m.display, 0, 0, 8), c.colours);
    EXPECT_EQ(m.display.cell(0, 0).ch, 'v');
    EXPECT_EQ(m.display.cell(0, 7).ch, 'k');
    EXPECT_EQ(random.seed(), 3630701696u);  // one draw per character
  }
}

TEST(AutoColourRenderer, SameLineGlintsTheSameEveryTime) {
  HeadlessMachine m;
  RandomGenerator random;
  const std::string line = "a line that is long enough to glint more than once along its length";
  m.console.goto_xy(1, 1);
  render_auto_line(m.console, random, 2, line);
  random.set_seed(999);
  m.console.goto_xy(1, 2);
  render_auto_line(m.console, random, 2, line);
  const int n = static_cast<int>(line.size());
  EXPECT_EQ(foregrounds(m.display, 0, 0, n), foregrounds(m.display, 1, 0, n));
}

TEST(AutoColourRenderer, OnlyTheForegroundChanges) {
  HeadlessMachine m;
  RandomGenerator random;
  m.console.set_text_background(5);
  m.console.set_text_color(194);  // bit 7 set: cleared by the first colour
  m.console.goto_xy(1, 1);
  render_auto_line(m.console, random, 1, "velra ok");
  for (int column = 0; column < 8; ++column) {
    SCOPED_TRACE(column);
    EXPECT_EQ(m.display.cell(0, column).attr & 0xf0, 0x50);
  }
  EXPECT_EQ(m.console.text_attr(), 0x58);  // ends on the unlit dark grey
}

TEST(AutoColourRenderer, EmptyLineReseedsAndSetsDarkGrey) {
  HeadlessMachine m;
  RandomGenerator random;
  random.set_seed(77);
  m.console.set_text_color(14);
  m.console.goto_xy(3, 4);
  render_auto_line(m.console, random, 1, "");
  EXPECT_EQ(random.seed(), 0u);
  EXPECT_EQ(m.console.text_attr() & 0x0f, 8);
  EXPECT_EQ(m.console.where_x(), 3);
}

TEST(AutoColourRenderer, PipeCodesAreTextAndControlsAct) {
  HeadlessMachine m;
  RandomGenerator random;
  m.console.goto_xy(1, 1);
  render_auto_line(m.console, random, 1, "|12x\x07");
  EXPECT_EQ(m.display.cell(0, 0).ch, '|');
  EXPECT_EQ(m.display.cell(0, 3).ch, 'x');
  EXPECT_EQ(m.impl.beeps, 1);
  EXPECT_EQ(m.console.where_x(), 5);
}

}  // namespace
}  // namespace velra
