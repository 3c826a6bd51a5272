// SPDX-License-Identifier: GPL-2.0-or-later
#include "picture/art_source.h"

#include <gtest/gtest.h>

#include <string>

namespace velra::picture {
namespace {

std::string source(const std::string& glyphs, const std::string& colours) {
  return "# a test picture\nlegend:\n  .  light-grey on black\n  h  yellow on blue\n"
         "  b  0 on 14   # bright background\nglyphs:\n" +
         glyphs + "colours:\n" + colours;
}

TEST(ArtSource, GlyphsMapThroughCodePage437AndColoursThroughTheLegend) {
  const auto grid = parse_art_source(source("▲▼↑↓█░ ~\nab#\n", "hhhhbb\n.h\n"));
  ASSERT_TRUE(grid.ok()) << grid.error;
  // Stops here if rows are missing, since the checks below index the cells directly, up to 83.
  ASSERT_EQ(grid.rows, 2);
  const std::uint8_t row0[] = {30, 31, 24, 25, 219, 176, 0x20, '~'};
  for (int c = 0; c < 8; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(grid.cells[static_cast<std::size_t>(c)].ch, row0[c]);
  }
  // The background goes in the high four bits: yellow 14 on blue 1 is 0x1e.
  EXPECT_EQ(grid.cells[0].attr, 0x1e);
  EXPECT_EQ(grid.cells[4].attr, 0xe0);  // a background of 14 sets bit 7
  EXPECT_EQ(grid.cells[6].attr, 0x07);  // past the colour line: '.'
  // Cells lie row by row, 80 to a row, so index 80 is the start of the second line, coloured by
  // its '.', and 81 takes the 'h'.
  EXPECT_EQ(grid.cells[80].attr, 0x07);
  EXPECT_EQ(grid.cells[81].attr, 0x1e);
  EXPECT_EQ(grid.cells[82].ch, '#');              // '#' inside a layer is a glyph, not a comment
  EXPECT_EQ(grid.cells[83], (Cell{0x20, 0x07}));  // short lines end in blanks
}

TEST(ArtSource, MistakesAreReportedWithTheirLine) {
  struct Case {
    const char* name;
    std::string text;
    std::string error_start;
  };
  const Case cases[] = {
      {"unknown key", source("ab\n", "hz\n"), "line 9: column 2: key 'z'"},
      {"glyph outside the code page", source("a€\n", "\n"), "line 7: column 2: '€'"},
      {"row too long", source(std::string(81, 'x') + "\n", "\n"), "line 7: longer than 80"},
      {"layers differ", source("a\nb\n", "\n"), "the glyph layer has 2 rows"},
      {"bad colour", "legend:\n  .  grey on black\nglyphs:\ncolours:\n", "line 2: unknown colour"},
      {"no dot", "legend:\n  a  1 on 0\nglyphs:\ncolours:\n", "the legend must define '.'"},
      {"no sections", "hello\n", "line 1: expected 'legend:'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto grid = parse_art_source(c.text);
    EXPECT_FALSE(grid.ok());
    // Compares just the start of the message, so its wording after that may change.
    EXPECT_EQ(grid.error.substr(0, c.error_start.size()), c.error_start) << grid.error;
  }
}

}  // namespace
}  // namespace velra::picture
