// SPDX-License-Identifier: GPL-2.0-or-later
// velra-pack's ANSI art against a program nobody here wrote: Debian's ansilove draws the .ans
// files render --ans writes, with the VGA font at 9 dots, and its picture is held pixel for
// pixel against render's own; and art imported, written as .ans and imported again gives the
// same article. Skipped where ansilove is not installed.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <array>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/pixel/png_image.h"
#include "pack/ansi_art_reader.h"
#include "pack/art_lines.h"
#include "pack/article_ans.h"
#include "pack/article_cells.h"
#include "pack/article_png.h"
#include "support/temp_dir.h"

extern char** environ;

namespace velra::pack {
namespace {

constexpr int cell_width = 9;
constexpr int cell_height = 16;

const std::vector<std::string> fixtures = {"colours", "cursor", "approximations", "narrow"};

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string fixture(const std::string& name) {
  return read_file(std::string(VELRA_FIXTURES) + "/ansi/" + name + ".ans");
}

// ansilove's picture of the .ans bytes; nullopt when it is not installed.
std::optional<pixel::PixelImage> ansilove_picture(const testing::TempDir& dir,
                                                  const std::string& ans) {
  const std::string in = dir.write("art.ans", ans);
  const std::string out = dir.file("art.png");
  std::vector<std::string> args = {"ansilove", "-q", "-b", "9", "-o", out, in};
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawnp(&pid, "ansilove", nullptr, nullptr, argv.data(), environ) != 0) {
    return std::nullopt;
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    ADD_FAILURE() << "ansilove failed";
    return pixel::PixelImage{};
  }
  const std::string png = read_file(out);
  const auto image =
      pixel::decode_png(std::span(reinterpret_cast<const std::uint8_t*>(png.data()), png.size()));
  if (!image) ADD_FAILURE() << "ansilove's PNG does not decode";
  return image.value_or(pixel::PixelImage{});
}

pixel::PixelImage velra_picture(const ArticleCells& cells) {
  const auto image = pixel::decode_png(article_to_png(cells, false));
  EXPECT_TRUE(image);
  return image.value_or(pixel::PixelImage{});
}

using Rgba = std::array<std::uint8_t, 4>;

struct CellDifference {
  int pixels = 0;
  std::set<Rgba> velra_colours;
  std::set<Rgba> ansilove_colours;
};

// The cells whose pixels differ, by row and column.
std::map<std::pair<int, int>, CellDifference> differing_cells(const pixel::PixelImage& velra,
                                                              const pixel::PixelImage& ansilove) {
  std::map<std::pair<int, int>, CellDifference> cells;
  for (int y = 0; y < velra.height_px; ++y) {
    for (int x = 0; x < velra.width_px; ++x) {
      if (velra.at(x, y) != ansilove.at(x, y)) ++cells[{y / cell_height, x / cell_width}].pixels;
    }
  }
  for (auto& [place, difference] : cells) {
    for (int y = 0; y < cell_height; ++y) {
      for (int x = 0; x < cell_width; ++x) {
        const int px = place.second * cell_width + x;
        const int py = place.first * cell_height + y;
        difference.velra_colours.insert(velra.at(px, py));
        difference.ansilove_colours.insert(ansilove.at(px, py));
      }
    }
  }
  return cells;
}

// Every glyph an ANSI file can carry, light grey on blue, one every four columns: the glyphs
// whose shapes differ between velra's font (console-data's) and ansilove's VGA font, and by
// how many pixels.
std::map<std::uint8_t, int> font_differences(const testing::TempDir& dir, bool& ran) {
  ArticleCells sheet;
  sheet.rows = 13;
  sheet.cells.assign(static_cast<std::size_t>(sheet.rows) * 80, Cell{' ', 0x17});
  sheet.dac = VgaDisplay{}.dac();
  std::map<std::pair<int, int>, std::uint8_t> glyph_at;
  for (int code = 0; code < 256; ++code) {
    const auto ch = static_cast<std::uint8_t>(code);
    if (ans_glyph(ch) != ch) continue;
    const int row = code / 20;
    const int column = code % 20 * 4 + 1;
    sheet.cells[static_cast<std::size_t>(row * 80 + column)] = Cell{ch, 0x17};
    glyph_at[{row, column}] = ch;
  }
  const AnsFile ans = article_to_ans(sheet, SauceRecord{}, "20261225");
  const auto theirs = ansilove_picture(dir, ans.bytes);
  ran = theirs.has_value();
  std::map<std::uint8_t, int> differences;
  if (!ran) return differences;
  const pixel::PixelImage ours = velra_picture(sheet);
  EXPECT_EQ(theirs->width_px, ours.width_px);
  EXPECT_EQ(theirs->height_px, ours.height_px);
  if (theirs->height_px != ours.height_px || theirs->width_px != ours.width_px) return differences;
  for (const auto& [place, difference] : differing_cells(ours, *theirs)) {
    const auto found = glyph_at.find(place);
    if (found == glyph_at.end()) {
      ADD_FAILURE() << "a blank cell differs at row " << place.first << " column " << place.second;
      continue;
    }
    differences[found->second] = difference.pixels;
  }
  return differences;
}

TEST(AnsiloveComparison, ExportedArtDrawsAsVelraDrawsItButForTheFontsGlyphs) {
  const testing::TempDir dir;
  bool ran = false;
  const std::map<std::uint8_t, int> font = font_differences(dir, ran);
  if (!ran) GTEST_SKIP() << "ansilove is not installed (Debian package ansilove)";
  // The finding itself, for the record: which glyphs the two fonts draw otherwise.
  std::cout << font.size() << " of the glyphs an ANSI file carries differ between velra's font "
            << "and ansilove's:";
  for (const auto& [glyph, pixels] : font) std::cout << ' ' << int{glyph} << " (" << pixels << ")";
  std::cout << '\n';

  for (const std::string& name : fixtures) {
    SCOPED_TRACE(name);
    const AnsiArt art = read_ansi_art(fixture(name));
    const ArtLines lines = art_to_lines(art);
    const ArticleCells cells = draw_article_cells(lines.lines, 0);
    const AnsFile ans = article_to_ans(cells, SauceRecord{}, "20261225");
    EXPECT_TRUE(ans.replaced.empty());
    const auto theirs = ansilove_picture(dir, ans.bytes);
    ASSERT_TRUE(theirs);
    const pixel::PixelImage ours = velra_picture(cells);
    ASSERT_EQ(theirs->width_px, ours.width_px);
    ASSERT_EQ(theirs->height_px, ours.height_px);
    int pixels = 0;
    int in_font = 0;
    for (const auto& [place, difference] : differing_cells(ours, *theirs)) {
      const Cell& cell = cells.at(place.first, place.second);
      SCOPED_TRACE("row " + std::to_string(place.first + 1) + " column " +
                   std::to_string(place.second + 1) + " glyph " + std::to_string(cell.ch));
      pixels += difference.pixels;
      // Only a glyph the two fonts draw otherwise may differ, and only in its shape: the cell's
      // colours are the same two in both pictures.
      EXPECT_TRUE(font.contains(cell.ch));
      EXPECT_EQ(difference.velra_colours, difference.ansilove_colours);
      if (font.contains(cell.ch)) ++in_font;
    }
    std::cout << name << ": " << pixels << " pixels differ, all in " << in_font
              << " cells of glyphs the fonts draw otherwise, of " << cells.rows * 80 << " cells\n";
  }
}

TEST(AnsiloveComparison, ImportedArtWrittenAsAnsAndImportedAgainIsTheSameArticle) {
  int exact = 0;
  for (const std::string& name : fixtures) {
    SCOPED_TRACE(name);
    const ArtLines first = art_to_lines(read_ansi_art(fixture(name)));
    const ArticleCells drawn = draw_article_cells(first.lines, 0);
    const ArtLines second = art_to_lines(read_ansi_art(article_to_ans(drawn, {}, "").bytes));
    // What velra shows of the article is what the second import shows, cell for cell.
    const ArticleCells again = draw_article_cells(second.lines, 0);
    EXPECT_EQ(again.rows, drawn.rows);
    int differing = 0;
    for (int row = 0; row < std::min(again.rows, drawn.rows); ++row) {
      for (int column = 0; column < 80; ++column) {
        const Cell& a = again.at(row, column);
        const Cell& b = drawn.at(row, column);
        const bool blanks = (a.ch == ' ' || a.ch == 0) && (b.ch == ' ' || b.ch == 0);
        differing += (blanks ? (a.attr & 0xf0) != (b.attr & 0xf0) : a != b) ? 1 : 0;
      }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(second.cells_shown_otherwise, 0);
    // Art that velra shows whole comes back as the very same lines.
    if (first.cells_shown_otherwise == 0) {
      ++exact;
      EXPECT_EQ(second.lines, first.lines);
    }
  }
  EXPECT_GE(exact, 2);
}

TEST(AnsiloveComparison, FixturesCoverEverySequenceTheImportFollows) {
  std::string all;
  for (const std::string& name : fixtures) all += fixture(name);
  for (const char* sequence : {"\x1b[0m", "\x1b[1;", "\x1b[5;", "\x1b[1;33;7m", "\x1b[31m",
                               "\x1b[41m", "\x1b[91m", "\x1b[104m", "\x1b[5C", "\x1b[2A", "\x1b[3B",
                               "\x1b[12D", "\x1b[3;10H", "\x1b[f", "\x1b[s", "\x1b[u", "SAUCE00"}) {
    SCOPED_TRACE(sequence + 1);
    EXPECT_NE(all.find(sequence), std::string::npos);
  }
}

}  // namespace
}  // namespace velra::pack
