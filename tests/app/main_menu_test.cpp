// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/main_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "support/headless_program.h"

namespace velra {
namespace {

using testing::HeadlessProgram;
using testing::numbered_entries;
using testing::trimmed;

// With blinking off, the attribute's top bit belongs to the background: 0xa2 is background 10 with
// text colour 2.
constexpr std::uint8_t highlight_attr = 0xa2;  // green on light green, blinking off
constexpr std::uint8_t list_attr = 0x08;

// Takes rows and columns counted from 1, as the console does, and turns them into the frame's,
// counted from 0. Direct calls to at() in these tests use the frame's counting.
std::string row_text(const Frame& frame, int screen_row, int column = 1, int length = 80) {
  return frame.text(screen_row - 1, column - 1, length);
}

TEST(MainMenu, FirstScreenShowsTagsListHighlightThumbAndAuthor) {
  HeadlessProgram run;
  run.write_index(numbered_entries(20));
  run.type(key_code::escape);
  EXPECT_EQ(run.run().exit_code, 0);
  const Frame& screen = run.shown_at_last_key();

  EXPECT_EQ(row_text(screen, 2, 1, 9), "[f1/help]");
  EXPECT_EQ(row_text(screen, 2, 71, 10), "[f2/notes]");
  const std::uint8_t tag_colours[] = {15, 14, 14, 10, 2, 2, 2, 2, 15};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(screen.at(1, i).attr & 0x0f, tag_colours[i]) << i;

  EXPECT_EQ(trimmed(row_text(screen, 9, 13, 42)), "title 1");
  EXPECT_EQ(screen.at(8, 12).attr, highlight_attr);
  // List row r is on screen row r + 8, which is index r + 7 in the frame.
  for (int r = 2; r <= 11; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(trimmed(row_text(screen, r + 8, 13, 42)), "title " + std::to_string(r));
    EXPECT_EQ(screen.at(r + 7, 12).attr, list_attr);
  }
  // 20 entries, entry 1: 11 + (12 + 20) div 40 = 11.
  EXPECT_EQ(screen.at(10, 70), (Cell{219, 14}));
  // The author line has 32 columns from column 25. Eleven blanks put the text at column 36, the
  // same for the 10 characters here as for the 11 of "by author12", because half the length is
  // rounded down.
  EXPECT_EQ(trimmed(row_text(screen, 22, 25, 32)), std::string(11, ' ') + "by author1");
  EXPECT_EQ(screen.at(21, 40).attr & 0x0f, 10);
  EXPECT_FALSE(screen.blink_enabled);
  EXPECT_FALSE(screen.cursor_visible());
}

TEST(MainMenu, DownAndUpMoveTheHighlightAndScrollPastTheLastRow) {
  HeadlessProgram run;
  run.write_index(numbered_entries(20));
  for (int i = 0; i < 12; ++i) run.type_scan(scan_code::down);  // onto entry 13
  run.type_scan(scan_code::up);                                 // back to entry 12, row 10
  run.type(key_code::escape);
  run.run();
  const Frame& screen = run.shown_at_last_key();
  // The selected entry is top + row. Twelve Downs from entry 1 reach entry 13 at top 2, row 11,
  // and the Up then moves only the highlight, to row 10, without scrolling back.
  EXPECT_EQ(run.program.menu.top, 2);
  EXPECT_EQ(run.program.menu.row, 10);
  EXPECT_EQ(trimmed(row_text(screen, 9, 13, 42)), "title 3");
  EXPECT_EQ(trimmed(row_text(screen, 19, 13, 42)), "title 13");
  EXPECT_EQ(screen.at(17, 12).attr, highlight_attr);
  EXPECT_EQ(screen.at(18, 12).attr, list_attr);
  EXPECT_EQ(trimmed(row_text(screen, 22, 25, 32)), std::string(11, ' ') + "by author12");
  // 11 + (144 + 20) div 40 = 15; the old thumb rows are erased.
  for (int row = 11; row <= 17; ++row) {
    // Comparing the two conditions checks both ways: the thumb must be on row 15 and on none of
    // the other six.
    EXPECT_EQ(screen.at(row - 1, 70).ch == 219, row == 15) << row;
  }
}

TEST(MainMenu, DigitAndLetterKeysMoveLikeTheArrows) {
  struct Case {
    const char* keys;
    int row;
  };
  // An arrow key arrives as 0 followed by its scan code, and the codes of Down and Up equal the
  // letters P and H, so those letters move too. In "x;a?b<c" the characters ; ? and < each open a
  // page and the letter after each closes it, so the row stays 1.
  const Case cases[] = {{"2", 2},   {"P", 2}, {"22", 3},     {"228", 2},
                        {"22H", 2}, {"8", 1}, {"x;a?b<c", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    HeadlessProgram run;
    run.write_index(numbered_entries(5));
    run.type_text(c.keys);
    run.type(key_code::escape);
    run.run();
    EXPECT_EQ(run.program.menu.row, c.row);
    EXPECT_EQ(run.program.menu.top, 0);
  }
}

TEST(MainMenu, HelpAndNotesSlideInAndTheClosingKeyIsUsedUp) {
  struct Case {
    const char* label;
    std::vector<KeyPress> keys;
    int deepest_start;
    int row_after;
  };
  // The start row tells the pages apart: help slides in to row 25 and the notes to row 50, while 0
  // means that no page opened.
  const Case cases[] = {
      {"F1 closed by a letter", {{0, scan_code::f1}, {'x', 0}}, 25, 1},
      {"? closed by a letter", {{'?', 0}, {'x', 0}}, 25, 1},
      {"F5 closed by a letter", {{0, scan_code::f5}, {'x', 0}}, 25, 1},
      {"F2 closed by a letter", {{0, scan_code::f2}, {'x', 0}}, 50, 1},
      {"< closed by a letter", {{'<', 0}, {'x', 0}}, 50, 1},
      // Only the leading 0 of Down closes the page; its scan code then moves the selection.
      {"F1 closed by Down", {{0, scan_code::f1}, {0, scan_code::down}}, 25, 2},
      {"a letter opens no page", {{'x', 0}, {'x', 0}}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    HeadlessProgram run;
    run.write_index(numbered_entries(5));
    for (const KeyPress& key : c.keys) run.type(key.code, key.scan);
    run.type(key_code::escape);
    run.run();
    // Between the menu's first wait for a key and its last: the start-up's slides and the exit
    // show's reach row 25 too, and would hide a page that never slid in.
    int deepest = 0;
    for (std::size_t i = run.impl.key_wait_frames.front(); i <= run.impl.key_wait_frames.back();
         ++i)
      deepest = std::max(deepest, run.impl.frames.at(i).display_start);
    EXPECT_EQ(deepest, c.deepest_start);
    EXPECT_EQ(run.shown_at_last_key().display_start, 0);
    EXPECT_EQ(run.program.menu.row, c.row_after);
  }
}

TEST(MainMenu, ShortIndexLeavesBlankRowsAndDownStopsOnTheLastEntry) {
  HeadlessProgram run;
  run.write_index(numbered_entries(3));
  for (int i = 0; i < 6; ++i) run.type_scan(scan_code::down);
  run.type(key_code::escape);
  run.run();
  EXPECT_EQ(run.program.menu.row, 3);
  const Frame& screen = run.shown_at_last_key();
  EXPECT_EQ(trimmed(row_text(screen, 11, 13, 42)), "title 3");
  // Screen rows 12 to 19 are list rows 4 to 11, which have no entry behind them.
  for (int r = 12; r <= 19; ++r) EXPECT_EQ(trimmed(row_text(screen, r, 13, 42)), "") << r;
  // Three entries, the last: 11 + (36 + 3) div 6 = 17.
  EXPECT_EQ(screen.at(16, 70).ch, 219);
}

TEST(MainMenu, ThumbRowRoundsHalvesAwayFromZero) {
  struct Case {
    int count, top, row, thumb;
  };
  // 11 + (12 * selected + count) div (2 * count), checked against selected / count * 6 + 11.
  const Case cases[] = {{13, 0, 1, 11},   {12, 0, 1, 12}, {13, 2, 11, 17}, {50, 39, 11, 17},
                        {50, 14, 11, 14}, {4, 0, 1, 13},  {4, 0, 2, 14},   {1, 0, 1, 17}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.count << " " << c.top << " " << c.row);
    HeadlessProgram run;
    // The fields are set by hand and the program is never run, so thumb_row can be tried with any
    // position directly.
    run.program.index.count = static_cast<std::int16_t>(c.count);
    run.program.menu.top = static_cast<std::uint8_t>(c.top);
    run.program.menu.row = static_cast<std::uint8_t>(c.row);
    EXPECT_EQ(thumb_row(run.program), c.thumb);
  }
}

TEST(MainMenu, LongTitleRunsPastTheListAndWrapsAtColumn80) {
  HeadlessProgram run;
  const std::string title(75, 'T');
  run.write_index({{"me", title, "k"}});
  run.type(key_code::escape);
  run.run();
  const Frame& screen = run.shown_at_last_key();
  // Columns 13 to 80 hold 68 of the 75 characters, and the other 7 go on at column 1 of the next
  // row. The blank list row drawn there starts at column 13 and so leaves them standing.
  EXPECT_EQ(row_text(screen, 9, 13, 68), std::string(68, 'T'));
  EXPECT_EQ(row_text(screen, 10, 1, 7), std::string(7, 'T'));
}

TEST(MainMenu, AuthorLineOf82OrMoreIsWrittenWhereTheBlanksLeftTheCursor) {
  HeadlessProgram run;
  const std::string author(79, 'a');  // "by " + 79 = 82: goto_xy(0, 22) does nothing
  run.write_index({{author, "t", "k"}});
  run.type(key_code::escape);
  run.run();
  const Frame& screen = run.shown_at_last_key();
  // The 32 blanks from column 25 end at 56 and leave the cursor at 57. That leaves 24 columns: "by
  // " and 21 letters, with the other 58 of the 79 on row 23.
  EXPECT_EQ(row_text(screen, 22, 57, 24), "by " + std::string(21, 'a'));
  EXPECT_EQ(row_text(screen, 23, 1, 58), std::string(58, 'a'));
}

TEST(MainMenu, EmptyIndexShowsNoThumbIgnoresEnterAndLeavesOnEsc) {
  HeadlessProgram run;
  run.write_index({});
  // Enter has no article to open and Down no entry to move to, so the program must still be in the
  // menu when Esc arrives.
  run.type(key_code::enter);
  run.type_scan(scan_code::down);
  run.type(key_code::escape);
  EXPECT_EQ(run.run().exit_code, 0);
  const Frame& screen = run.shown_at_last_key();
  for (int row = 11; row <= 17; ++row) EXPECT_NE(screen.at(row - 1, 70).ch, 219) << row;
  EXPECT_EQ(run.program.menu.row, 1);
  EXPECT_EQ(run.program.index.count, 0);
}

TEST(MainMenu, CtrlBreakInTheMenuEndsWith255) {
  HeadlessProgram run;
  run.write_index(numbered_entries(3));
  // No Esc is scripted after it, so the break itself has to end the program, and 255 tells that
  // ending from the 0 of a normal exit.
  run.impl.script.push_back(ScriptedKey{KeyPress{3, 0x2e}, true, 0});
  EXPECT_EQ(run.run().exit_code, 255);
}

// No index is written, so the load fails. The checks at the end pin the order of the start-up:
// cursor, line slots and saved palette are all dealt with before the index is opened, and no frame
// has been shown by then.
TEST(StartUp, MissingIndexIsRunTimeErrorTwoBeforeAnythingIsShown) {
  HeadlessProgram run;
  const ProgramEnded ended = run.run();
  // The DOS error number is used both as the exit code and in the message.
  EXPECT_EQ(ended.exit_code, 2);
  EXPECT_EQ(ended.message, "Runtime error 2 at opening the index file " +
                               run.program.path_of("velra01.ndx") + ".");
  EXPECT_TRUE(run.impl.frames.empty());
  EXPECT_FALSE(run.program.display.cursor_visible()) << "the cursor is hidden first";
  EXPECT_TRUE(run.program.lines.allocated()) << "the slots are obtained before the index";
  EXPECT_EQ(run.program.saved_palette, default_text_dac()) << "the fade target comes first";
}

}  // namespace
}  // namespace velra
