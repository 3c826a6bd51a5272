// SPDX-License-Identifier: GPL-2.0-or-later
// An article drawn whole by velra-pack render: the picture against a golden image, and the
// terminal text against the screen velra's own viewer shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/pixel/png_image.h"
#include "host/terminal/codec/terminal_screen.h"
#include "pack/article_ansi.h"
#include "pack/article_cells.h"
#include "pack/article_png.h"
#include "pack/render_command.h"
#include "support/folder_snapshot.h"
#include "support/full_disk.h"
#include "support/temp_dir.h"
#include "support/terminal_model.h"
#include "viewer/viewer_fixture.h"

namespace velra::pack {
namespace {

const std::string render_pack = std::string(VELRA_FIXTURES) + "/render";

// The check on loading is an EXPECT because gtest's ASSERT macros cannot be used in a function
// that returns a value. After a failed load the caller still goes on with whatever lines were
// filled in.
std::vector<std::string> small_article() {
  std::vector<std::string> lines;
  const auto error = load_article_lines(render_pack, "small", lines);
  EXPECT_FALSE(error) << error->cause;
  return lines;
}

// A file that cannot be opened gives an empty vector, not an error, so callers notice it only when
// they use the bytes.
std::vector<std::uint8_t> read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ArticleRender, PictureMatchesTheGoldenImagePixelForPixel) {
  const auto lines = small_article();
  const auto png = article_to_png(draw_article_cells(lines, 0), false);
  const auto drawn = pixel::decode_png(png);
  const auto golden = pixel::decode_png(
      read_bytes(std::string(VELRA_FIXTURES) + "/golden/render_small_article.png"));
  ASSERT_TRUE(drawn && golden);
  // A row of 80 cells is 720 pixels wide at 9 pixels a cell, and each article line is 16 pixels
  // high.
  ASSERT_EQ(drawn->width_px, 720);
  ASSERT_EQ(drawn->height_px, static_cast<int>(lines.size()) * 16);
  ASSERT_EQ(drawn->height_px, golden->height_px);
  int differing = 0;
  for (int y = 0; y < drawn->height_px; ++y) {
    for (int x = 0; x < drawn->width_px; ++x) {
      // The counter goes up only for a pixel that differs, and its old value is tested, so only
      // the first difference is printed while all of them are counted.
      if (drawn->at(x, y) != golden->at(x, y) && differing++ == 0) {
        ADD_FAILURE() << "first difference at " << x << "," << y;
      }
    }
  }
  EXPECT_EQ(differing, 0);
}

TEST(ArticleRender, AspectStretchesEveryScreenTo540Lines) {
  const ArticleCells cells = draw_article_cells(small_article(), 0);
  const auto plain = pixel::decode_png(article_to_png(cells, false));
  const auto stretched = pixel::decode_png(article_to_png(cells, true));
  ASSERT_TRUE(plain && stretched);
  // A 25-row screen is 400 lines high and becomes 540; ten rows, 160 lines, become 216.
  EXPECT_EQ(stretched->height_px, plain->height_px * 540 / 400);
  for (int y = 0; y < stretched->height_px; y += 7) {
    SCOPED_TRACE(y);
    EXPECT_EQ(stretched->at(100, y), plain->at(100, y * 400 / 540));
  }
}

TEST(ArticleAnsiColours, EveryCellShowsItsOwnColoursWhateverCameBefore) {
  // Cells whose look hangs on a colour the cell before left behind: a blank then a letter, a
  // half block in one colour after another colour, a full block after a blank, bright
  // backgrounds (bit 7 with blinking off).
  ArticleCells article;
  article.rows = 1;
  article.cells.assign(80, Cell{0x20, 0x07});
  article.dac = default_text_dac();
  // The high four bits of each attribute are the background and the low four the foreground. 0x9a
  // on a blank is therefore bright green on bright blue, of which only the blue can be seen, and
  // 0x44 hides its half block altogether.
  const Cell row[] = {{'a', 0x1e},  {0x20, 0x1e}, {'b', 0x1e},  {0xdf, 0x4c}, {0xdf, 0x44},
                      {0x20, 0x44}, {0xdb, 0x2a}, {0x20, 0x9a}, {'c', 0xfa},  {0xdc, 0x66}};
  std::copy(std::begin(row), std::end(row), article.cells.begin());
  for (const auto depth : {terminal::ColourDepth::direct_24, terminal::ColourDepth::indexed_256,
                           terminal::ColourDepth::ansi_16}) {
    SCOPED_TRACE(static_cast<int>(depth));
    // The second row gives the line feed after the first one somewhere to go, so that row 0 does
    // not scroll away before it is read.
    terminal::testing::TerminalModel model(80, 2);
    const std::string ansi = article_to_ansi(article, depth);
    model.feed(ansi.substr(0, ansi.find('\n')) + "\r\n");
    for (int column = 0; column < 10; ++column) {
      SCOPED_TRACE(column);
      const Cell cell = article.cells[static_cast<std::size_t>(column)];
      // The expected colour is reduced to the same depth as the output, since with 256 or 16
      // colours the terminal cannot show the exact DAC colour.
      const auto colour = [&](int c) {
        return terminal::shown_colour(terminal::rgb_from_dac(text_colour(article.dac, c)), depth);
      };
      const auto& shown = model.at(0, column);
      EXPECT_EQ(shown.ch, terminal::testing::code_point_of(cell.ch));
      // Both sides pass through seen_cell, so a colour that the glyph hides may differ without
      // failing the test. The output is free to leave such a colour as it was.
      EXPECT_EQ(terminal::seen_cell(cell.ch, shown.fg, shown.bg),
                terminal::seen_cell(cell.ch, colour(cell.attr & 15), colour(cell.attr >> 4)));
    }
  }
}

class ArticleAnsi : public testing::ViewerTest {};

// The viewer's text rows and the terminal text compared cell by cell: the glyph and the
// colours that show (a blank shows no foreground, a full block no background).
void expect_same_cells(const Frame& screen, const std::string& ansi, int rows) {
  // One row more than the text, because the last line also ends in CR LF and would otherwise
  // scroll the first row out of the model.
  terminal::testing::TerminalModel model(80, rows + 1);
  // A tty turns each line feed into CR LF on its way to the terminal.
  std::istringstream text(ansi);
  for (std::string line; std::getline(text, line);) model.feed(line + "\r\n");
  // Colours are compared at full depth here, without reduction, so the text passed in has to be
  // made with direct_24.
  const auto colour = [&](int c) { return terminal::rgb_from_dac(text_colour(screen.dac, c)); };
  int differing = 0;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < 80; ++column) {
      const Cell& cell = screen.at(row, column);
      const auto& shown = model.at(row, column);
      const terminal::TermCell expected =
          terminal::seen_cell(cell.ch, colour(cell.attr & 15), colour(cell.attr >> 4));
      const terminal::TermCell seen = terminal::seen_cell(cell.ch, shown.fg, shown.bg);
      const bool same = shown.ch == terminal::testing::code_point_of(cell.ch) && seen == expected;
      if (!same && differing++ == 0) ADD_FAILURE() << "row " << row << ", column " << column;
    }
  }
  EXPECT_EQ(differing, 0);
}

TEST_F(ArticleAnsi, ShowsTheCellsVelrasViewerShows) {
  std::string data;
  for (const char byte : read_bytes(render_pack + "/velra01.dat")) data += byte;
  write_data(data);
  // Both keys are typed before the article is opened, so they are already waiting when the viewer
  // asks for input. Tab changes the colouring, which gives the second frame, and Escape leaves the
  // viewer.
  m.type(key_code::tab);
  m.type(key_code::escape);
  view("small");
  const auto article = small_article();
  const int rows = static_cast<int>(article.size());
  // The comparison takes its rows from a single frame, so the whole article has to fit on one
  // screen without scrolling.
  ASSERT_LT(rows, text_rows);
  {
    SCOPED_TRACE("pipe colours");
    // The same article is drawn apart from the viewer with scheme 0, the pipe colours, and held
    // against the frame shown before Tab.
    expect_same_cells(
        frame(0), article_to_ansi(draw_article_cells(article, 0), terminal::ColourDepth::direct_24),
        rows);
  }
  {
    SCOPED_TRACE("auto colour, scheme 1, as after Tab");
    expect_same_cells(
        frame(1), article_to_ansi(draw_article_cells(article, 1), terminal::ColourDepth::direct_24),
        rows);
  }
}

TEST(RenderCommand, RefusesWhatItCannotDrawWithTheReason) {
  testing::TempDir scratch;
  // The article has both its markers and nothing between them, so it is found but has no lines.
  // That exits with 1, while a wrong key, folder or option exits with 2.
  scratch.write("velra01.dat", "--^^--begin: empty\r\n--^^--end: empty\r\n");
  // The folder name is kept in a variable because the cases hold string_views into it, which must
  // stay valid until the last command has run.
  const std::string dir = scratch.path().string();
  const struct {
    std::vector<std::string_view> args;
    int exit_code;
    const char* says;
  } cases[] = {
      {{"--ansi", dir, "nosuch"}, 2, "no article with the key \"nosuch\""},
      {{"--ansi", dir, "empty"}, 1, "has no lines"},
      {{"--ansi", "/nonexistent", "small"}, 2, "cannot be read"},
      {{"--auto", "6", "--ansi", render_pack, "small"}, 2, "scheme from 1 to 5"},
      {{"--ansi", render_pack, "small", "out.png"}, 2, "usage"},
      {{"--ansi", "--aspect", render_pack, "small"}, 2, "--aspect"},
      {{render_pack, "small"}, 2, "usage"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(render_command.run(c.args, out, err), c.exit_code);
    EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
    // A refusal goes to the error stream only, so output piped to a terminal or a file gets no
    // part of the message.
    EXPECT_TRUE(out.str().empty());
  }
}

// The picture is written whole or not at all: never through a link at its name, and a full
// disk leaves the old picture as it was.
TEST(RenderCommand, APictureIsWrittenWholeOrNotAtAll) {
  testing::TempDir scratch;
  testing::write_old_file(scratch.path() / "bashrc", "the user's own file");
  // The state of the link's target is taken before the command runs, so that any write through the
  // link would show up in the comparison afterwards.
  const testing::EntryState target = testing::entry_state(scratch.path() / "bashrc");
  std::filesystem::create_symlink(scratch.path() / "bashrc", scratch.path() / "small.png");
  const std::string picture = scratch.file("small.png");
  const std::vector<std::string_view> args{render_pack, "small", picture};
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(render_command.run(args, out, err), 0) << err.str();
  EXPECT_EQ(testing::entry_state(scratch.path() / "bashrc"), target);
  // The link itself has been replaced by an ordinary file, which starts with the eight-byte PNG
  // signature.
  EXPECT_FALSE(std::filesystem::is_symlink(picture));
  EXPECT_EQ(testing::file_bytes(picture).substr(0, 8), "\x89PNG\r\n\x1a\n");

  const testing::FullDisk disk(scratch.path() / "disk", 16);
  // The checks on the link have already run by now; only the full-disk part is skipped where the
  // small disk cannot be mounted.
  if (!disk.mounted()) GTEST_SKIP() << testing::FullDisk::skip_reason;
  const std::string on_disk = scratch.file("disk/small.png");
  // The old picture has to be written before the disk is filled, while there is still room for it.
  testing::write_old_file(on_disk, "an old picture");
  disk.fill();
  // The snapshot is taken after filling, so it includes the filler. Comparing the whole folder
  // also catches a partial or temporary file left beside the old picture.
  const auto before = testing::folder_snapshot(scratch.path() / "disk");
  const std::vector<std::string_view> full{render_pack, "small", on_disk};
  err.str("");
  EXPECT_EQ(render_command.run(full, out, err), 1);
  EXPECT_NE(err.str().find(on_disk + ": no space left on device; nothing written"),
            std::string::npos)
      << err.str();
  EXPECT_EQ(testing::folder_snapshot(scratch.path() / "disk"), before);
}

}  // namespace
}  // namespace velra::pack
