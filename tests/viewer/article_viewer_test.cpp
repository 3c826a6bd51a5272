// SPDX-License-Identifier: GPL-2.0-or-later
#include "viewer/article_viewer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "art/pictures.h"
#include "screen/page_slider.h"
#include "screen/screen_decoder.h"
#include "viewer/viewer_fixture.h"

namespace velra {
namespace {

using testing::article_block;
using testing::numbered_lines;
using testing::ViewerTest;

constexpr std::uint8_t bar_glyph = 179;

TEST_F(ViewerTest, OpeningDrawsRowsStatusLineAndKey) {
  write_data("free text\r\n" + article_block("moon", numbered_lines(30)));
  m.type(key_code::escape);
  view("moon");

  ASSERT_EQ(frames().size(), 1u);
  const Frame& f = frame(0);
  EXPECT_EQ(row_text(f, 1), "line 1");
  EXPECT_EQ(row_text(f, 21), "line 21");
  EXPECT_EQ(f.text(22, 11, 4), "moon");
  // 21 of 30 shown: (200 * 21 + 30) div 60 + 1 = 71, seven cells.
  EXPECT_EQ(position(f), "21 / 30     ");
  EXPECT_EQ(bar(f), filled(7));
  EXPECT_EQ(spinner(f), bar_glyph);
  EXPECT_EQ(spinner_colour(f), 8);
  // Status colours: white position, yellow slash, light green count, all on black.
  EXPECT_EQ(f.at(23, 8).attr, 0x0f);
  EXPECT_EQ(f.at(23, 11).attr, 0x0e);
  EXPECT_EQ(f.at(23, 13).attr, 0x0a);
  EXPECT_EQ(f.at(23, 65).attr, 0x0b);
  EXPECT_EQ(f.at(23, 74).attr, 0x08);
  // Text rows in the opening pipe colours, light cyan on black, blanks included.
  EXPECT_EQ(f.at(0, 0).attr, 0x0b);
  EXPECT_EQ(f.at(0, 79).attr, 0x0b);
  EXPECT_EQ(scheme, 1);
}

TEST_F(ViewerTest, EveryScrollKeyMovesTheTopAsItsRuleSays) {
  struct ScrollCase {
    const char* label;
    std::vector<std::uint8_t> scans;
    std::string first_row;
    std::string position;
  };
  const std::vector<ScrollCase> cases = {
      {"Down", {scan_code::down}, "line 2", "22 / 100    "},
      {"Down Down Up", {scan_code::down, scan_code::down, scan_code::up}, "line 2", "22 / 100    "},
      {"End", {scan_code::end}, "line 80", "100 / 100   "},
      {"End then Down stays", {scan_code::end, scan_code::down}, "line 80", "100 / 100   "},
      {"End Home", {scan_code::end, scan_code::home}, "line 1", "21 / 100    "},
      {"PgDn", {scan_code::page_down}, "line 21", "41 / 100    "},
      {"PgDn PgDn PgDn",
       {scan_code::page_down, scan_code::page_down, scan_code::page_down},
       "line 61",
       "81 / 100    "},
      {"four PgDn reach the last top",
       {scan_code::page_down, scan_code::page_down, scan_code::page_down, scan_code::page_down},
       "line 80",
       "100 / 100   "},
      {"PgDn PgUp", {scan_code::page_down, scan_code::page_up}, "line 1", "21 / 100    "},
      {"PgUp from 21 lines down",
       {scan_code::page_down, scan_code::down, scan_code::page_up},
       "line 2",
       "22 / 100    "},
      {"PgUp from 20 lines down goes to the top",
       {scan_code::page_down, scan_code::page_up},
       "line 1",
       "21 / 100    "},
      {"PgUp from 5 lines down goes to the top",
       {scan_code::down, scan_code::down, scan_code::down, scan_code::down, scan_code::down,
        scan_code::page_up},
       "line 1",
       "21 / 100    "},
      {"Up at the top", {scan_code::up}, "line 1", "21 / 100    "},
  };
  for (const ScrollCase& c : cases) {
    SCOPED_TRACE(c.label);
    m.impl.frames.clear();
    write_data(article_block("k", numbered_lines(100)));
    for (std::uint8_t scan : c.scans) m.type_scan(scan);
    m.type(key_code::escape);
    view("k");
    EXPECT_EQ(row_text(m.last_frame(), 1), c.first_row);
    EXPECT_EQ(position(m.last_frame()), c.position);
  }
}

TEST_F(ViewerTest, PageDownNearTheEndSnapsToTheLastTop) {
  write_data(article_block("k", numbered_lines(30)));
  m.type_scan(scan_code::page_down);  // 20 + 21 > 30: the last top, 9
  m.type(key_code::escape);
  view("k");
  EXPECT_EQ(row_text(m.last_frame(), 1), "line 10");
  EXPECT_EQ(row_text(m.last_frame(), 21), "line 30");
  EXPECT_EQ(bar(m.last_frame()), filled(10));
}

TEST_F(ViewerTest, ArticleOfExactly21LinesStaysAtTheTop) {
  write_data(article_block("k", numbered_lines(21)));
  for (std::uint8_t scan : {scan_code::down, scan_code::end, scan_code::page_down}) {
    m.type_scan(scan);
  }
  m.type(key_code::escape);
  view("k");
  for (const Frame& f : frames()) {
    EXPECT_EQ(row_text(f, 1), "line 1");
    EXPECT_EQ(position(f), "21 / 21     ");
    EXPECT_EQ(bar(f), filled(10));
  }
  // Down had nowhere to go and did not redraw; End and PgDn did.
  ASSERT_EQ(frames().size(), 4u);
  EXPECT_EQ(spinner(frame(1)), bar_glyph);
  EXPECT_EQ(spinner(frame(2)), '\\');
  EXPECT_EQ(spinner(frame(3)), '-');
}

TEST_F(ViewerTest, KeysThatChangeNothingDoNotRedraw) {
  write_data(article_block("k", numbered_lines(40)));
  m.type_scan(scan_code::up);  // at the top already
  m.type_scan(scan_code::f2);  // nothing in the viewer
  m.type('x');
  m.type_scan(scan_code::home);  // redraws
  m.type(key_code::escape);
  view("k");
  // A two-part key is read in two steps but shows one frame: five keys, five frames.
  ASSERT_EQ(frames().size(), 5u);
  for (std::size_t n = 0; n < 4; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(spinner(frame(n)), bar_glyph);
    EXPECT_EQ(spinner_colour(frame(n)), 8);
  }
  EXPECT_EQ(spinner(frame(4)), '\\');
  EXPECT_EQ(spinner_colour(frame(4)), 3);
}

TEST_F(ViewerTest, SpinnerTurnsThroughItsGlyphsAndColoursAtEveryRedraw) {
  write_data(article_block("k", numbered_lines(5)));
  for (int i = 0; i < 7; ++i) m.type_scan(scan_code::home);
  m.type(key_code::enter);
  view("k");
  const std::vector<std::uint8_t> glyphs = {bar_glyph, '\\', '-', '/', bar_glyph, '\\', '-', '/'};
  const std::vector<std::uint8_t> colours = {8, 3, 11, 15, 11, 3, 8, 3};
  ASSERT_EQ(frames().size(), 8u);
  for (std::size_t n = 0; n < 8; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(spinner(frame(n)), glyphs[n]);
    EXPECT_EQ(spinner_colour(frame(n)), colours[n]);
  }
}

TEST_F(ViewerTest, PositionShowsTopPlus21AlsoForShortArticles) {
  write_data(article_block("short", {"only"}));
  m.type(key_code::escape);
  view("short");
  EXPECT_EQ(position(m.last_frame()), "21 / 1      ");
  EXPECT_EQ(bar(m.last_frame()), filled(10));
}

TEST_F(ViewerTest, RowsBelowTheEndAreBlankNotTheMarkerOrAnEarlierArticle) {
  write_data(article_block("long", numbered_lines(30)) + article_block("short", {"a", "b"}));
  m.type(key_code::escape);
  view("long");
  m.type(key_code::escape);
  view("short");
  const Frame& f = m.last_frame();
  EXPECT_EQ(row_text(f, 1), "a");
  EXPECT_EQ(row_text(f, 2), "b");
  for (int j = 3; j <= 21; ++j) {
    SCOPED_TRACE(j);
    EXPECT_EQ(f.text(j - 1), std::string(80, ' '));
  }
}

TEST_F(ViewerTest, RowsBelowTheEndAreEmptyLinesInPipeAndAutoMode) {
  // After a longer article the slots below the short one's end hold its end marker and the
  // longer one's lines: neither shows, in either mode. An empty line blanks its row in the
  // colours in effect, so a background the last line leaves open fills the rows too.
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    bool tab;
    std::uint8_t blank_attr;
  };
  const Case cases[] = {
      {"pipe codes", {"a", "b"}, false, 0x0b},
      {"auto colour", {"a", "b"}, true, 0x08},
      {"pipe codes, a background left open", {"a", "|B1b"}, false, 0x1b},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_data(article_block("long", numbered_lines(30)) + article_block("short", c.lines));
    m.type(key_code::escape);
    view("long");
    if (c.tab) m.type(key_code::tab);
    m.type(key_code::escape);
    view("short");
    const Frame& f = frames().back();
    EXPECT_EQ(row_text(f, 2), "b");
    for (int j = 3; j <= 21; ++j) {
      SCOPED_TRACE(j);
      EXPECT_EQ(f.text(j - 1), std::string(80, ' '));
      EXPECT_EQ(f.at(j - 1, 0).attr, c.blank_attr);
      EXPECT_EQ(f.at(j - 1, 79).attr, c.blank_attr);
    }
  }
}

TEST_F(ViewerTest, EmptyArticleShowsAFullBarAndBlankRows) {
  write_data(article_block("none", {}));
  m.type_scan(scan_code::page_down);
  m.type_scan(scan_code::end);
  m.type(key_code::escape);
  view("none");
  for (const Frame& f : frames()) {
    EXPECT_EQ(position(f), "21 / 0      ");
    EXPECT_EQ(bar(f), filled(10));
    EXPECT_EQ(row_text(f, 1), "");
  }
}

TEST_F(ViewerTest, MissingKeyIsAnEmptyArticle) {
  write_data(article_block("moon", numbered_lines(3)));
  m.type(key_code::escape);
  view("sun");
  EXPECT_EQ(position(m.last_frame()), "21 / 0      ");
  EXPECT_EQ(row_text(m.last_frame(), 1), "");
}

TEST(ArticleViewerBar, FillsACellPerTenthOfTheShownShareRounded) {
  struct BarCase {
    std::uint16_t top;
    std::uint16_t count;
    int filled;
  };
  // With 1000 lines the share is (top + 21) / 10 per cent.
  const std::vector<BarCase> cases = {
      {63, 1000, 0},                   // 8.4 %: p 9
      {64, 1000, 1},                   // 8.5 % rounds to 9, p 10
      {888, 1000, 9},                  // 90.9 %: rounds to 91, p 92
      {909, 1000, 9},                  // 93 %: p 94
      {963, 1000, 9},                  // 98.4 %: p 99
      {964, 1000, 10},                 // 98.5 % rounds to 99, p 100
      {979, 1000, 10},                 // 100 %: p 101, still ten cells
      {0, 21, 10},      {0, 5, 10},    // more rows than lines: capped at ten
      {0, 0, 10},                      // nothing to show is all shown
      {1178, 1199, 10}, {0, 1199, 0},  // 1.75 %: p 3
  };
  for (const BarCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.top) + " of " + std::to_string(c.count));
    EXPECT_EQ(filled_bar_cells(c.top, c.count), c.filled);
  }
}

TEST_F(ViewerTest, BarThresholdsOnTheStatusLine) {
  write_data(article_block("k", numbered_lines(1000)));
  // PgDn three times: top 60, 81 shown, 8.1 %: p 9. One Down more: 8.2 %... to 8.5 % at 64.
  for (int i = 0; i < 3; ++i) m.type_scan(scan_code::page_down);
  for (int i = 0; i < 4; ++i) m.type_scan(scan_code::down);
  m.type(key_code::escape);
  view("k");
  ASSERT_EQ(frames().size(), 8u);
  EXPECT_EQ(bar(frame(6)), filled(0));  // top 63
  EXPECT_EQ(bar(frame(7)), filled(1));  // top 64
  EXPECT_EQ(position(frame(7)), "85 / 1000   ");
}

TEST_F(ViewerTest, PaddingCountsStoredCharactersSoCodesFallShort) {
  write_data(article_block("k", {std::string(80, 'x'), "|12abc"}));
  m.type_scan(scan_code::down);  // no room to scroll with 2 lines: rows stay
  m.type_scan(scan_code::home);
  m.type(key_code::escape);
  view("k");
  const Frame& f = m.last_frame();
  // Row 2: "abc", then 80 - 6 blanks, leaving the last three columns as they were.
  EXPECT_EQ(f.text(1, 0, 3), "abc");
  EXPECT_EQ(f.text(1, 3, 74), std::string(74, ' '));
  EXPECT_EQ(f.text(1, 77, 3), "   ");
  // Row 1 is 80 characters: its one blank lands at the start of row 2 before row 2 is drawn.
  EXPECT_EQ(f.text(0), std::string(80, 'x'));
}

TEST_F(ViewerTest, PaddingLeavesCellsOfAnEarlierDrawWhenCodesFallShort) {
  std::vector<std::string> article = {"|B1" + std::string(77, 'o'), "|12abc"};
  write_data(article_block("k", article));
  m.type(key_code::escape);
  view("k");
  // Row 1 wrote 77 characters and, counted as 80, one blank; its last two cells keep the
  // clear's blanks in the console's light grey, not the code's blue background.
  const Frame& f = m.last_frame();
  EXPECT_EQ(f.text(0, 0, 78), std::string(77, 'o') + " ");
  EXPECT_EQ(f.at(0, 77).attr, 0x1b);
  EXPECT_EQ(f.at(0, 78).attr, 0x07);
  EXPECT_EQ(f.at(0, 79).attr, 0x07);
}

TEST_F(ViewerTest, LongLineOnRow21RunsOntoTheFrameBelow) {
  std::vector<std::string> article = numbered_lines(20);
  article.push_back(std::string(85, 'z'));
  write_data(article_block("k", article));
  m.type(key_code::escape);
  view("k");
  const Frame& f = m.last_frame();
  EXPECT_EQ(f.text(20), std::string(80, 'z'));
  EXPECT_EQ(f.text(21, 0, 6), "zzzzz ");
}

TEST_F(ViewerTest, ColoursCarryOverBetweenLinesAndDraws) {
  write_data(article_block("k", {"start", "|12red", "plain", "|B2x|14end"}));
  m.type_scan(scan_code::home);
  m.type(key_code::escape);
  view("k");
  ASSERT_EQ(frames().size(), 2u);
  // First draw: the first line in the entry's light cyan, later lines in each code's colours.
  EXPECT_EQ(frame(0).at(0, 0).attr, 0x0b);
  EXPECT_EQ(frame(0).at(1, 0).attr, 0x0c);
  EXPECT_EQ(frame(0).at(2, 0).attr, 0x0c);
  EXPECT_EQ(frame(0).at(3, 0).attr, 0x2c);
  EXPECT_EQ(frame(0).at(3, 1).attr, 0x2e);
  // Rows below the article take the colours in force, green background and all.
  EXPECT_EQ(frame(0).at(4, 0).attr, 0x2e);
  // The next draw starts from where the last one ended, not from the article's top.
  EXPECT_EQ(frame(1).at(0, 0).attr, 0x2e);
  // The status line is always on black.
  EXPECT_EQ(frame(1).at(23, 8).attr, 0x0f);
}

TEST_F(ViewerTest, LeavingHandsBackThePipeStateInTextAttr) {
  for (std::uint8_t leave_key : {key_code::escape, key_code::enter}) {
    SCOPED_TRACE(leave_key);
    m.impl.frames.clear();
    write_data(article_block("k", {"|B4x|13y"}));
    m.type(leave_key);
    view("k");
    EXPECT_EQ(frames().size(), 1u);
    EXPECT_EQ(pipe.fg, 13);
    EXPECT_EQ(pipe.bg, 4);
    EXPECT_EQ(m.console.text_attr(), 0x4d);
  }
}

TEST_F(ViewerTest, EntryResetsTheStateAnEarlierViewLeft) {
  write_data(article_block("k", {"plain"}));
  pipe = PipeState{3, 6};
  scheme = 4;
  m.console.set_text_background(7);
  m.console.set_text_color(2);
  m.type(key_code::escape);
  view("k");
  EXPECT_EQ(frame(0).at(0, 0).attr, 0x0b);
  EXPECT_EQ(scheme, 1);
  EXPECT_EQ(m.console.text_attr(), 0x0b);
}

TEST_F(ViewerTest, TabSwitchesToAutoColoursAndBack) {
  write_data(article_block("k", {"|12velra ok"}));
  m.type(key_code::tab);
  m.type(key_code::tab);
  m.type(key_code::escape);
  view("k");
  ASSERT_EQ(frames().size(), 3u);
  EXPECT_EQ(row_text(frame(0), 1), "velra ok");
  EXPECT_EQ(frame(0).at(0, 0).attr, 0x0c);
  // Auto mode writes the code as text, starting in dark grey on the pipe background.
  EXPECT_EQ(row_text(frame(1), 1), "|12velra ok");
  EXPECT_EQ(frame(1).at(0, 0).attr, 0x08);
  EXPECT_EQ(row_text(frame(2), 1), "velra ok");
}

// Auto colours of the line "velra ok" (see the renderer's tests for the working): the third to
// eighth characters glint through phases 1-6 of the scheme.
TEST_F(ViewerTest, LeftAndRightStepThroughTheSchemes) {
  struct SchemeCase {
    const char* label;
    std::vector<std::uint8_t> scans;
    int scheme;
    std::vector<std::uint8_t> colours;
  };
  const std::vector<SchemeCase> cases = {
      {"opening scheme", {}, 1, {8, 8, 3, 11, 15, 11, 3, 8}},
      {"Right", {scan_code::right}, 2, {8, 8, 2, 10, 14, 15, 14, 10}},
      {"Left wraps to 5", {scan_code::left}, 5, {8, 8, 4, 12, 14, 15, 14, 12}},
      {"Left Left", {scan_code::left, scan_code::left}, 4, {8, 8, 5, 13, 5, 8, 8, 8}},
      {"Right five times wraps to 1",
       {scan_code::right, scan_code::right, scan_code::right, scan_code::right, scan_code::right},
       1,
       {8, 8, 3, 11, 15, 11, 3, 8}},
      {"Right Right", {scan_code::right, scan_code::right}, 3, {8, 8, 7, 15, 7, 8, 8, 8}},
  };
  for (const SchemeCase& c : cases) {
    SCOPED_TRACE(c.label);
    m.impl.frames.clear();
    write_data(article_block("k", {"velra ok"}));
    m.type(key_code::tab);
    for (std::uint8_t scan : c.scans) m.type_scan(scan);
    m.type(key_code::escape);
    view("k");
    EXPECT_EQ(scheme, c.scheme);
    std::vector<std::uint8_t> shown;
    for (int column = 0; column < 8; ++column) {
      shown.push_back(m.last_frame().at(0, column).attr & 0x0f);
    }
    EXPECT_EQ(shown, c.colours);
  }
}

TEST_F(ViewerTest, LeftAndRightRedrawInPipeModeToo) {
  write_data(article_block("k", {"velra ok"}));
  m.type_scan(scan_code::right);
  m.type_scan(scan_code::left);
  m.type(key_code::escape);
  view("k");
  ASSERT_EQ(frames().size(), 3u);
  EXPECT_EQ(spinner(frame(2)), '-');
  EXPECT_EQ(frame(2).at(0, 0).attr, 0x0b);
}

TEST_F(ViewerTest, SpacePicksAForegroundThatShowsFromTheNextDraw) {
  write_data(article_block("ab", {"plain", "more"}));
  m.type(key_code::space);
  m.type_scan(scan_code::home);
  m.type(key_code::escape);
  view("ab");
  // The key "ab" was written in auto colours, which reseeded the generator with 2 and drew
  // twice; Space's is the third draw.
  RandomGenerator expected_random;
  expected_random.set_seed(2);
  expected_random.random(5);
  expected_random.random(5);
  const auto expected = static_cast<std::uint8_t>(expected_random.random(15) + 1);
  ASSERT_EQ(frames().size(), 3u);
  EXPECT_EQ(pipe.fg, expected);
  // The draw right after Space still writes its lines in the colour in force before.
  EXPECT_EQ(frame(1).at(0, 0).attr, 0x0b);
  EXPECT_EQ(frame(2).at(0, 0).attr, expected);
  EXPECT_EQ(frame(2).at(1, 0).attr, expected);
  EXPECT_EQ(m.console.text_attr(), expected);
}

TEST_F(ViewerTest, SpaceAfterAnAutoDrawTakesTheGeneratorAsRow21LeftIt) {
  // Every row written in auto colours reseeds the generator with its length, an empty row
  // past a short article's end with 0; Space's number is the next draw after row 21.
  struct Case {
    const char* label;
    std::vector<std::string> lines;
    std::size_t row_21_length;
  };
  const std::vector<std::string> long_article = numbered_lines(30);  // row 21: "line 21"
  const Case cases[] = {{"five lines", numbered_lines(5), 0}, {"thirty lines", long_article, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    write_data(article_block("k", c.lines));
    m.type(key_code::tab);
    m.type(key_code::space);
    m.type(key_code::escape);
    view("k");
    RandomGenerator expected_random;
    expected_random.set_seed(static_cast<std::uint32_t>(c.row_21_length));
    for (std::size_t i = 0; i < c.row_21_length; ++i) expected_random.random(5);
    EXPECT_EQ(pipe.fg, expected_random.random(15) + 1);
    EXPECT_EQ(frame(1).text(20),
              c.row_21_length == 0 ? std::string(80, ' ') : "line 21" + std::string(73, ' '));
  }
}

TEST_F(ViewerTest, SpaceColourNeverShowsWhenTheFirstCodeIsAForegroundCode) {
  write_data(article_block("k", {"|10green", "rest"}));
  m.type(key_code::space);
  m.type_scan(scan_code::home);
  m.type(key_code::escape);
  view("k");
  EXPECT_EQ(frame(2).at(0, 0).attr, 0x0a);
  EXPECT_EQ(frame(2).at(1, 0).attr, 0x0a);
}

TEST_F(ViewerTest, MissingDataFileEndsTheProgramWhenViewing) {
  m.type(key_code::escape);
  try {
    view("moon");
    FAIL() << "the viewer returned";
  } catch (const ProgramEnded& ended) {
    EXPECT_EQ(ended.exit_code, 2);
    EXPECT_EQ(ended.message, "Runtime error 2 at opening the data file " + data_path + ".");
  }
  // The frame and the key were on screen before the file was opened.
  EXPECT_EQ(m.display.cell(22, 11).ch, 'm');
}

TEST_F(ViewerTest, ControlCharactersInTheTextActOnTheConsole) {
  write_data(article_block("k", {"ring\x07", "ab\x08Z"}));
  m.type(key_code::escape);
  view("k");
  EXPECT_EQ(m.impl.beeps, 1);
  EXPECT_EQ(row_text(m.last_frame(), 2), "aZ");
}

}  // namespace
}  // namespace velra

namespace velra {
namespace {

TEST_F(ViewerTest, EntryPreparesThePagesDrawsTheFrameAndFadesIn) {
  write_data(article_block("moon", numbered_lines(3)));
  for (int entry = 0; entry < 256; ++entry) m.display.write_dac(entry, 0, 0, 0);  // faded out
  m.type(key_code::escape);
  view("moon");

  VgaDisplay frame_only;
  decode_screen(frame_only, art::viewer_frame(), 0);
  HeadlessMachine pages;
  prepare_pages(pages.console);

  // The first frame shown is the frame alone, still black, before the key is written.
  const Frame& first = m.impl.frames.front();
  EXPECT_EQ(first.dac[7], DacEntry{});
  EXPECT_EQ(first.at(22, 11).ch, frame_only.cell(22, 11).ch);
  for (int column = 0; column < 80; ++column) {
    SCOPED_TRACE(column);
    EXPECT_EQ(first.at(21, column), frame_only.cell(21, column));
    EXPECT_EQ(frame(0).at(21, column), frame_only.cell(21, column));
    EXPECT_EQ(frame(0).at(24, column), frame_only.cell(24, column));
  }
  // Faded all the way in by the time the viewer waits for a key, key in place.
  EXPECT_EQ(frame(0).dac, saved_palette);
  EXPECT_EQ(frame(0).text(22, 11, 4), "moon");
  // The help and notes pages wait below the screen.
  for (int row = help_page_row; row < notes_page_row + 25; ++row) {
    SCOPED_TRACE(row);
    for (int column = 0; column < 80; ++column) {
      ASSERT_EQ(m.display.cell(row, column), pages.display.cell(row, column));
    }
  }
}

TEST_F(ViewerTest, F1AndF5ShowTheHelpPageWithoutARedraw) {
  for (std::uint8_t help_key : {scan_code::f1, scan_code::f5}) {
    SCOPED_TRACE(help_key);
    m.impl.frames.clear();
    write_data(article_block("k", numbered_lines(30)));
    m.type_scan(help_key);
    m.type('x');  // closes the page, and is not passed on
    m.type(key_code::escape);
    view("k");
    int deepest = 0;
    for (const Frame& f : m.impl.frames) deepest = std::max(deepest, f.display_start);
    EXPECT_EQ(deepest, help_page_row);
    const Frame& last = m.last_frame();
    EXPECT_EQ(last.display_start, 0);
    EXPECT_EQ(spinner(last), bar_glyph);
    EXPECT_EQ(row_text(last, 1), "line 1");
  }
}

TEST_F(ViewerTest, TwoPartKeyClosingHelpPassesItsScanCodeOn) {
  write_data(article_block("k", numbered_lines(30)));
  m.type_scan(scan_code::f1);
  m.type_scan(scan_code::down);  // the page eats the 0; the viewer reads Down
  m.type(key_code::escape);
  view("k");
  EXPECT_EQ(row_text(m.last_frame(), 1), "line 2");
  EXPECT_EQ(spinner(m.last_frame()), '\\');
}

}  // namespace
}  // namespace velra

namespace velra {
namespace {

// Arbitrary bytes in the text, any keys: whatever the article holds, the viewer hands back
// the pipe state in TextAttr and leaves the display at row 0.
TEST_F(ViewerTest, ArbitraryTextAndKeysAlwaysHandBackThePipeState) {
  RandomGenerator bytes;
  bytes.set_seed(4242);
  const std::vector<std::uint8_t> keys = {key_code::tab, key_code::space, 'x', 0};
  const std::vector<std::uint8_t> scans = {scan_code::down, scan_code::page_down, scan_code::end,
                                           scan_code::up,   scan_code::left,      scan_code::right,
                                           scan_code::home, scan_code::page_up};
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    std::vector<std::string> article;
    const std::uint32_t count = bytes.random(60);
    for (std::uint32_t i = 0; i < count; ++i) {
      std::string line(bytes.random(200), ' ');
      for (char& ch : line) {
        // Mostly bars, code characters and text; CR and 26 would end the line or the data.
        const std::uint32_t pick = bytes.random(8);
        ch = pick == 0   ? '|'
             : pick == 1 ? 'B'
             : pick < 5  ? static_cast<char>('0' + bytes.random(10))
                         : static_cast<char>(bytes.random(256));
        if (ch == '\r' || ch == 26 || ch == 10) ch = '.';
      }
      article.push_back(line);
    }
    write_data(article_block("k", article));
    for (int k = 0; k < 12; ++k) {
      const std::uint8_t code = keys[bytes.random(static_cast<std::uint32_t>(keys.size()))];
      if (code == 0) {
        m.type_scan(scans[bytes.random(static_cast<std::uint32_t>(scans.size()))]);
      } else {
        m.type(code);
      }
    }
    m.type(key_code::escape);
    view("k");
    EXPECT_EQ(m.console.text_attr(), (pipe.bg << 4) | pipe.fg);
    EXPECT_LE(pipe.fg, 15);
    EXPECT_LE(pipe.bg, 7);
    EXPECT_EQ(m.display.display_start(), 0);
    const std::string status = m.last_frame().text(23, 8, 30);
    EXPECT_NE(status.find("/ " + std::to_string(count) + "     "), std::string::npos) << status;
  }
}

}  // namespace
}  // namespace velra
