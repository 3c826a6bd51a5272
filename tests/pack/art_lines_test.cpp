// SPDX-License-Identifier: GPL-2.0-or-later
// ANSI art as article lines: velra's viewer draws every cell as the art has it, except those
// the encoder owns up to, and the lines keep every rule check holds them to.
#include "pack/art_lines.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "app/index_file.h"
#include "core/random_generator.h"
#include "pack/article_cells.h"
#include "pack/pack_check.h"
#include "pack/pack_files.h"
#include "support/temp_dir.h"
#include "viewer/article_loader.h"

namespace velra::pack {
namespace {

bool is_blank(std::uint8_t ch) {
  return ch == 0 || ch == ' ' || ch == 255;
}

// One colour over the whole cell, or none.
int uniform_colour(std::uint8_t ch, int fg, int bg) {
  if (is_blank(ch)) return bg;
  if (ch == 219) return fg;
  if (fg == bg) return bg;
  return -1;
}

bool looks_alike(const ArtCell& art, const Cell& drawn) {
  const int fg = drawn.attr & 15;
  const int bg = (drawn.attr >> 4) & 7;
  const int wanted = uniform_colour(drawable_glyph(art.ch), art.fg, art.bg);
  if (wanted >= 0) return uniform_colour(drawn.ch, fg, bg) == wanted;
  return drawn.ch == drawable_glyph(art.ch) && fg == art.fg && bg == art.bg;
}

// Cells drawn by velra's viewer that look otherwise than the art.
int cells_drawn_otherwise(const AnsiArt& art, const ArtLines& lines) {
  const ArticleCells drawn = draw_article_cells(lines.lines, 0);
  EXPECT_EQ(drawn.rows, art.rows);
  int otherwise = 0;
  for (int row = 0; row < std::min(drawn.rows, art.rows); ++row) {
    for (int column = 0; column < AnsiArt::kept_columns; ++column) {
      otherwise += looks_alike(art.at(row, column), drawn.at(row, column)) ? 0 : 1;
    }
  }
  return otherwise;
}

AnsiArt blank_art(int rows) {
  AnsiArt art;
  art.rows = rows;
  art.cells.assign(static_cast<std::size_t>(rows) * AnsiArt::kept_columns, ArtCell{});
  return art;
}

ArtCell& cell(AnsiArt& art, int row, int column) {
  return art.cells[static_cast<std::size_t>(row) * AnsiArt::kept_columns +
                   static_cast<std::size_t>(column)];
}

// Art as editors make it: runs of a colour, blocks, shades and words, bars and digits among
// them; `changes` out of 100 cells start a new colour.
AnsiArt random_art(RandomGenerator& random, int rows, std::uint32_t changes) {
  static constexpr std::array<std::uint8_t, 16> glyphs = {
      ' ', ' ', 'a', 'B', '1', '|', 0xb0, 0xb1, 0xb2, 0xdb, 0xdc, 0xdf, 0xc4, 'x', 7, 0x03};
  AnsiArt art = blank_art(rows);
  std::uint8_t fg = 7;
  std::uint8_t bg = 0;
  for (int row = 0; row < rows; ++row) {
    const int width = static_cast<int>(random.random(81));
    for (int column = 0; column < width; ++column) {
      if (random.random(100) < changes) fg = static_cast<std::uint8_t>(random.random(16));
      if (random.random(100) < changes) bg = static_cast<std::uint8_t>(random.random(8));
      cell(art, row, column) = {glyphs[random.random(16)], fg, bg,
                                static_cast<std::uint32_t>(row * 80 + column + 1)};
    }
  }
  return art;
}

TEST(ArtLines, ViewerDrawsEveryCellAsTheArtHasItButThoseOwnedUpTo) {
  RandomGenerator random;
  random.set_seed(1225);
  for (const std::uint32_t changes : {0u, 2u, 10u, 30u, 100u}) {
    for (int n = 0; n < 8; ++n) {
      SCOPED_TRACE("colour changes " + std::to_string(changes) + "%, art " + std::to_string(n));
      const AnsiArt art = random_art(random, 1 + static_cast<int>(random.random(30)), changes);
      const ArtLines lines = art_to_lines(art);
      EXPECT_EQ(cells_drawn_otherwise(art, lines), lines.cells_shown_otherwise);
      // No line leaves text of another or of itself after Tab, nor spills onto the frame.
      const std::size_t limit = std::min<std::size_t>(79, 80 - 3 * lines.codes_a_row);
      for (const std::string& line : lines.lines) EXPECT_LE(line.size(), limit) << line;
    }
  }
}

TEST(ArtLines, BuiltPackChecksCleanOfEveryLineRule) {
  RandomGenerator random;
  random.set_seed(2512);
  PackSource source;
  for (int n = 0; n < 4; ++n) {
    SourceArticle article;
    article.name = article.key = "art" + std::to_string(n);
    article.title = "art";
    article.author = "test";
    article.lines =
        art_to_lines(random_art(random, 40, 5u + 10u * static_cast<std::uint32_t>(n))).lines;
    source.articles.push_back(article);
  }
  const testing::TempDir dir;
  const PackFiles files = build_pack_files(source);
  dir.write(index_file_name, files.index);
  dir.write(data_file_name, files.data);
  const CheckReport report = check_pack(dir.path().string());
  ASSERT_TRUE(report.readable) << report.failure;
  for (const Diagnostic& diagnostic : report.diagnostics) {
    // The code page's glyphs above 127 can pair up as UTF-8 look-alikes; nothing else is fair.
    if (diagnostic.rule == "utf8-lookalike") continue;
    ADD_FAILURE() << format_diagnostic(diagnostic, false);
  }
}

TEST(ArtLines, ArtInOneColourIsKeptWholeTo74Columns) {
  RandomGenerator random;
  random.set_seed(7);
  AnsiArt art = blank_art(60);
  for (int row = 0; row < art.rows; ++row) {
    for (int column = 0; column < 74; ++column) {
      cell(art, row, column) = {static_cast<std::uint8_t>('a' + random.random(26)), 14, 0, 1};
    }
  }
  const ArtLines lines = art_to_lines(art);
  EXPECT_EQ(lines.codes_a_row, 1);
  EXPECT_EQ(lines.cells_shown_otherwise, 0);
  EXPECT_EQ(cells_drawn_otherwise(art, lines), 0);
}

TEST(ArtLines, BarBeforeADigitGetsACodeBetween) {
  AnsiArt art = blank_art(1);
  const std::string text = "a|1|B|x";
  for (std::size_t i = 0; i < text.size(); ++i) {
    cell(art, 0, static_cast<int>(i)) = {static_cast<std::uint8_t>(text[i]), 7, 0, 1};
  }
  const ArtLines lines = art_to_lines(art);
  ASSERT_EQ(lines.lines.size(), 1u);
  // Read as codes, "|1|" and "|B|" would hide three characters each and shift the rest.
  EXPECT_EQ(cells_drawn_otherwise(art, lines), 0) << lines.lines[0];
}

TEST(ArtLines, RowStartingInTwoNewColoursIsSetUpByTheRowAbove) {
  AnsiArt art = blank_art(2);
  cell(art, 0, 0) = {'a', 14, 0, 1};
  cell(art, 1, 0) = {0xb1, 12, 1, 2};  // "▒": both colours show
  const ArtLines lines = art_to_lines(art);
  EXPECT_EQ(cells_drawn_otherwise(art, lines), 0) << lines.lines[0] << "\n" << lines.lines[1];
  EXPECT_EQ(lines.cells_shown_otherwise, 0);
}

TEST(ArtLines, EveryRowSetsTheColoursItShows) {
  AnsiArt art = blank_art(3);
  for (int row = 0; row < 3; ++row) cell(art, row, 0) = {'w', 14, 0, 1};
  const ArtLines lines = art_to_lines(art);
  // Each row is right at the top of the viewer too, whatever the row above it left.
  for (const std::string& line : lines.lines) EXPECT_EQ(line, "|14w");
}

TEST(ArtLines, PlainRowHasNoCodesAndNoTrailingBlanks) {
  AnsiArt art = blank_art(2);
  cell(art, 0, 0) = {'x', 11, 0, 1};
  cell(art, 1, 3) = {'y', 11, 0, 2};
  const ArtLines lines = art_to_lines(art);
  ASSERT_EQ(lines.lines.size(), 2u);
  EXPECT_EQ(lines.lines[1], "   y");
}

TEST(ArtLines, BellAndBackspaceGlyphsAreWrittenAsLookAlikes) {
  AnsiArt art = blank_art(1);
  cell(art, 0, 0) = {7, 7, 0, 1};
  cell(art, 0, 1) = {8, 7, 0, 2};
  const ArtLines lines = art_to_lines(art);
  ASSERT_EQ(lines.notes.size(), 2u);
  EXPECT_EQ(lines.notes[0].rule, "glyph-substitute");
  EXPECT_EQ(lines.lines[0].find('\x07'), std::string::npos);
  EXPECT_EQ(lines.lines[0].find('\x08'), std::string::npos);
}

TEST(ArtLines, Column80IsTheViewersBlankSoWhatIsDrawnThereIsNoted) {
  struct Case {
    const char* name;
    ArtCell last;
    int notes;
  };
  const std::vector<Case> cases = {
      {"a blank in black", {' ', 7, 0, 1}, 0},
      {"a blank in a background", {' ', 7, 4, 1}, 1},
      {"a letter", {'z', 7, 0, 1}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnsiArt art = blank_art(1);
    cell(art, 0, 79) = c.last;
    const ArtLines lines = art_to_lines(art);
    ASSERT_EQ(static_cast<int>(lines.notes.size()), c.notes);
    if (c.notes > 0) {
      EXPECT_EQ(lines.notes[0].rule, "columns-left-out");
    }
    EXPECT_EQ(cells_drawn_otherwise(art, lines), c.notes);
  }
}

}  // namespace
}  // namespace velra::pack
