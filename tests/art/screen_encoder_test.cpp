// SPDX-License-Identifier: GPL-2.0-or-later
#include "picture/screen_encoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "screen/screen_decoder.h"

namespace velra::picture {
namespace {

constexpr Cell marker{'.', 0x5a};
constexpr Cell plain_blank{0x20, 0x07};

struct Grid {
  std::vector<Cell> cells;
  explicit Grid(int rows) : cells(static_cast<std::size_t>(rows * 80), plain_blank) {}
  Cell& at(int row, int column) { return cells[static_cast<std::size_t>(row * 80 + column)]; }
  // Nothing checks the column: cells lie in one run of 80 to a row, so a text put past column 79
  // goes on in the next row.
  void put(int row, int column, std::string_view text, std::uint8_t attr) {
    for (const char ch : text) at(row, column++) = Cell{static_cast<std::uint8_t>(ch), attr};
  }
};

// Decodes over marked memory: every cell must look as in the grid, except the black blanks
// at the ends of rows, which the picture leaves for what lies beneath.
void expect_round_trip(const Grid& grid) {
  const auto image = encode_screen(grid.cells);
  auto display = std::make_unique<VgaDisplay>();
  for (Cell& cell : display->cells()) cell = marker;
  // Starting at row 2 leaves marked cells above and below the picture for the two checks at the
  // end.
  decode_screen(*display, image, 2);
  const int rows = static_cast<int>(grid.cells.size() / 80);
  for (int r = 0; r < rows; ++r) {
    // end is one past the last cell that shows: "ab" at column 20 gives 22, a blank row gives 0.
    // Cells before it must be drawn, blanks included; those from it on must keep the marker.
    int end = 80;
    while (end > 0 &&
           looks_alike(grid.cells[static_cast<std::size_t>(r * 80 + end - 1)], plain_blank))
      --end;
    for (int c = 0; c < 80; ++c) {
      const Cell want = grid.cells[static_cast<std::size_t>(r * 80 + c)];
      const Cell got = display->cell(r + 2, c);
      if (c < end) {
        ASSERT_TRUE(looks_alike(got, want))
            << "row " << r << " column " << c << ": got " << int(got.ch) << "/" << int(got.attr)
            << ", want " << int(want.ch) << "/" << int(want.attr);
      } else {
        ASSERT_EQ(got, marker) << "row " << r << " column " << c;
      }
    }
  }
  EXPECT_EQ(display->cell(1, 79), marker);
  EXPECT_EQ(display->cell(rows + 2, 0), marker);
}

TEST(ScreenEncoder, DecodingAnEncodedGridGivesTheGridBack) {
  struct Case {
    const char* name;
    Grid grid;
  };
  std::vector<Case> cases;
  cases.push_back({"all blank", Grid(25)});
  {
    Grid g(25);
    g.put(0, 0, std::string(80, '#'), 0x0e);
    g.put(3, 10, "    ", 0x07);  // blanks inside a row
    g.put(3, 20, "ab", 0x1f);
    g.put(24, 0, std::string(40, ' '), 0x40);  // coloured blanks at a row end are shown
    cases.push_back({"runs", g});
  }
  {
    Grid g(25);
    // The colour changes at each cell, and from column 43 on (43 * 3 = 129) bit 7 is set.
    for (int c = 0; c < 80; ++c) g.at(5, c) = Cell{'x', static_cast<std::uint8_t>(c * 3)};
    for (int c = 0; c < 80; ++c) g.at(6, c) = Cell{static_cast<std::uint8_t>(0x80 + c), 0xf0};
    // 0x9c and 0x1c differ in bit 7 alone, so it has to be switched off between the two words.
    g.put(7, 0, "bright", 0x9c);
    g.put(7, 6, "dim", 0x1c);
    cases.push_back({"colour changes and bit 7", g});
  }
  {
    Grid g(25);
    // Some of these glyphs have the same values as the image's own codes, such as 0x19 for blanks
    // and 0x1a for runs, and must still come out as characters.
    const std::uint8_t low[] = {0, 1, 24, 25, 26, 27, 30, 31, 0x1c, 0x18, 0x19, 0x0f};
    int c = 0;
    for (const std::uint8_t ch : low) g.at(9, c++) = Cell{ch, 0x70};
    for (int k = 0; k < 5; ++k) g.at(10, 30 + k) = Cell{30, 0x70};
    g.at(11, 79) = Cell{31, 0x70};
    cases.push_back({"glyphs below 0x20", g});
  }
  {
    // Neighbours in a row differ in character, so no runs arise, and the colour changes every 8
    // columns.
    Grid g(25);
    for (int r = 0; r < 25; ++r)
      for (int c = 0; c < 80; ++c)
        g.at(r, c) = Cell{static_cast<std::uint8_t>(0xb0 + (r + c) % 4),
                          static_cast<std::uint8_t>((r * 17 + c / 8) & 0xff)};
    cases.push_back({"every row full", g});
  }
  {
    Grid g(3);
    g.put(2, 79, "z", 0x02);
    g.put(1, 0, "        ", 0x00);  // blanks in black on black show through too
    cases.push_back({"three rows, last cell only", g});
  }
  {
    Grid g(75);
    g.put(60, 1, "deep", 0x0b);
    cases.push_back({"rows past the visible screen", g});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_round_trip(c.grid);
  }
}

TEST(ScreenEncoder, EmptyRowsCostOneNewLineAndTrailingEmptyRowsNothing) {
  Grid g(25);
  EXPECT_TRUE(encode_screen(g.cells).empty());
  g.put(20, 0, "A", 0x0f);
  // 20 new lines to reach row 20, the colour, the character.
  EXPECT_EQ(encode_screen(g.cells).size(), 22u);
}

TEST(ScreenEncoder, RepeatsBecomeRunsAndColoursAreSetOnlyWhenTheyChange) {
  struct Case {
    const char* name;
    std::vector<Cell> row;
    std::vector<std::uint8_t> image;
  };
  // Fills the row up to 80 with blanks that the encoder drops at a row's end, so the expected
  // images stop at the last part.
  auto row_of = [](std::initializer_list<std::pair<int, Cell>> parts) {
    std::vector<Cell> row;
    for (const auto& [n, cell] : parts) row.insert(row.end(), static_cast<std::size_t>(n), cell);
    row.resize(80, plain_blank);
    return row;
  };
  // A run is 0x1a, the count less one and the character, and 0x19 with the count less one gives
  // blanks: 79 stands for 80 copies, 4 for five blanks. Three copies as a run would take three
  // bytes too, so nothing is gained. Colours start as 0 on 0: attribute 0x70 needs just 0x17 for
  // its background, and 0x80 just 0x1b. Glyph 30 goes into a run of one, with count byte 0.
  const Case cases[] = {
      {"full row of one character", row_of({{80, {'=', 0x0a}}}), {0x0a, 0x1a, 79, '='}},
      {"three copies stay plain", row_of({{3, {'-', 0x0a}}}), {0x0a, '-', '-', '-'}},
      {"blanks between keep the colour",
       row_of({{1, {'a', 0x03}}, {5, {' ', 0x0f}}, {1, {'b', 0x03}}}),
       {0x03, 'a', 0x19, 4, 'b'}},
      {"one low glyph still needs a run", row_of({{1, {30, 0x70}}}), {0x17, 0x1a, 0, 30}},
      {"bright background toggles bit 7",
       row_of({{1, {'x', 0x80}}, {1, {'y', 0x00}}}),
       {0x1b, 'x', 0x1b, 'y'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(encode_screen(c.row), c.image);
  }
}

}  // namespace
}  // namespace velra::picture
