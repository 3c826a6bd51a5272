// SPDX-License-Identifier: GPL-2.0-or-later
// Whole flows from the menu into an article and back, on virtual time.
#include <gtest/gtest.h>

#include <string>

#include "support/headless_program.h"

namespace velra {
namespace {

using testing::HeadlessProgram;
using testing::numbered_entries;
using testing::trimmed;

std::string article_block(const std::string& key, int lines) {
  std::string bytes = "--^^--begin: " + key + "\r\n";
  for (int i = 1; i <= lines; ++i) bytes += key + " line " + std::to_string(i) + "\r\n";
  return bytes + "--^^--end: " + key + "\r\n";
}

TEST(MenuViewerScenario, EnterOpensTheSelectedArticleAndTheMenuComesBackInPlace) {
  HeadlessProgram run;
  run.write_index(numbered_entries(15));
  run.dir.write("velra01.dat", article_block("key12", 30) + article_block("key13", 40));
  for (int i = 0; i < 12; ++i) run.type_scan(scan_code::down);  // entry 13: top 2, row 11
  run.type(key_code::enter);
  run.type_scan(scan_code::down);  // in the viewer: one line down
  run.type(key_code::escape);      // back to the menu
  run.type(key_code::escape);      // and out
  EXPECT_EQ(run.run().exit_code, 0);

  const auto& waits = run.impl.key_wait_frames;
  ASSERT_GE(waits.size(), 4u);
  const Frame& viewing = run.impl.frames[waits[waits.size() - 2]];
  const Frame& menu_again = run.shown_at_last_key();
  // The viewer showed key13's text scrolled by one line.
  EXPECT_EQ(trimmed(viewing.text(0, 0, 79)), "key13 line 2");
  EXPECT_EQ(viewing.text(23, 8, 7), "22 / 40");
  // The menu is back at the same place, with the same highlight.
  EXPECT_EQ(run.program.menu.top, 2);
  EXPECT_EQ(run.program.menu.row, 11);
  EXPECT_EQ(trimmed(menu_again.text(8, 12, 42)), "title 3");
  EXPECT_EQ(trimmed(menu_again.text(18, 12, 42)), "title 13");
  EXPECT_EQ(menu_again.at(18, 12).attr, 0xa2);
  // Back from the viewer there is no fade: the palette is the normal one at once.
  EXPECT_EQ(menu_again.dac, default_text_dac());
}

TEST(MenuViewerScenario, BackFromTheViewerTheMenuScreenIsTheOneStartUpDrew) {
  HeadlessProgram run;
  run.write_index(numbered_entries(15));
  run.dir.write("velra01.dat", article_block("key1", 30));
  run.type(key_code::enter);
  run.type(key_code::escape);
  run.type(key_code::escape);
  EXPECT_EQ(run.run().exit_code, 0);

  const auto& waits = run.impl.key_wait_frames;
  ASSERT_EQ(waits.size(), 3u);
  const Frame& at_start = run.impl.frames[waits[0]];
  const Frame& back = run.impl.frames[waits[2]];
  // As seen: a blank shows only its background, and the viewer leaves its ink in some.
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      const Cell seen = back.at(row, column);
      const Cell wanted = at_start.at(row, column);
      ASSERT_EQ(seen.ch, wanted.ch) << row << "," << column;
      const int shown_bits = seen.ch == ' ' ? 0xf0 : 0xff;
      ASSERT_EQ(seen.attr & shown_bits, wanted.attr & shown_bits) << row << "," << column;
    }
  }
  EXPECT_EQ(back.blink_enabled, at_start.blink_enabled);
}

TEST(MenuViewerScenario, EnterFadesOutBeforeTheViewerAndTheViewerFadesIn) {
  HeadlessProgram run;
  run.write_index(numbered_entries(2));
  run.dir.write("velra01.dat", article_block("key1", 3));
  run.type(key_code::enter);
  run.type(key_code::escape);
  run.type(key_code::escape);
  run.run();
  // Somewhere between the menu and the viewer's first key wait, every colour but black was
  // dark; the viewer then waits with the palette fully back.
  bool went_dark = false;
  const std::size_t viewer_wait = run.impl.key_wait_frames[1];
  for (std::size_t i = run.impl.key_wait_frames[0]; i < viewer_wait; ++i) {
    const Dac& dac = run.impl.frames[i].dac;
    bool dark = true;
    for (const DacEntry& entry : dac) dark = dark && entry == DacEntry{};
    went_dark = went_dark || dark;
  }
  EXPECT_TRUE(went_dark);
  EXPECT_EQ(run.impl.frames[viewer_wait].dac, default_text_dac());
}

TEST(MenuViewerScenario, MissingDataFileEndsWithItsRunTimeErrorWhenViewing) {
  HeadlessProgram run;
  run.write_index(numbered_entries(2));
  run.type(key_code::enter);
  const ProgramEnded ended = run.run();
  EXPECT_EQ(ended.exit_code, 2);
  EXPECT_NE(ended.message.find("Runtime error 2 at "), std::string::npos) << ended.message;
  EXPECT_NE(ended.message.find("velra01.dat"), std::string::npos) << ended.message;
}

TEST(MenuViewerScenario, MenuRedrawKeepsTheBackgroundTheViewerLeftUntilTheHighlight) {
  HeadlessProgram run;
  run.write_index(numbered_entries(3));
  // The article leaves light red on blue as the pipe state, and so in TextAttr.
  run.dir.write("velra01.dat", "--^^--begin: key1\r\n|12red |B1on blue\r\n--^^--end: key1\r\n");
  run.type(key_code::enter);
  run.type(key_code::escape);      // back to the menu
  run.type_scan(scan_code::down);  // the un-highlight draws on black again
  run.type(key_code::escape);
  run.run();

  const auto& waits = run.impl.key_wait_frames;
  ASSERT_EQ(waits.size(), 4u);
  const Frame& back = run.impl.frames[waits[2]];
  // The tags, the row 24 blanks, the placeholder erase and the list keep background 1.
  EXPECT_EQ(back.at(1, 0), (Cell{'[', 0x1f}));
  EXPECT_EQ(back.at(1, 79), (Cell{']', 0x1f}));
  EXPECT_EQ(back.at(23, 32), (Cell{' ', 0x18}));
  EXPECT_EQ(back.at(23, 48), (Cell{' ', 0x18}));
  EXPECT_EQ(back.at(11, 70), (Cell{' ', 0x18}));
  EXPECT_EQ(back.at(9, 12), (Cell{'t', 0x18}));
  EXPECT_EQ(back.at(18, 53), (Cell{' ', 0x18}));
  // The first pass draws the thumb, the 32 blanks and the author line on it too.
  // Three entries, entry 1: 11 + (12 + 3) div 6 = 13. The blanks take the thumb's colour.
  EXPECT_EQ(back.at(12, 70), (Cell{219, 0x1e}));
  EXPECT_EQ(back.at(21, 24), (Cell{' ', 0x1e}));
  EXPECT_EQ(back.at(21, 35), (Cell{'b', 0x1a}));
  EXPECT_EQ(back.at(8, 12), (Cell{'t', 0xa2}));

  const Frame& moved = run.shown_at_last_key();
  EXPECT_EQ(moved.at(8, 12), (Cell{'t', 0x08}));
  EXPECT_EQ(moved.at(9, 12), (Cell{'t', 0xa2}));
  EXPECT_EQ(moved.at(21, 35), (Cell{'b', 0x0a}));
}

TEST(MenuViewerScenario, CreditsCarryTheLastArticlesBackgroundButOpenInTheMenusColours) {
  HeadlessProgram run;
  run.write_index(numbered_entries(2));
  run.dir.write("velra01.dat", "--^^--begin: key1\r\n|12red |B1on blue\r\n--^^--end: key1\r\n");
  run.type(key_code::enter);
  run.type(key_code::escape);  // back to the menu
  run.type(key_code::escape);  // and out through the exit show
  EXPECT_EQ(run.run().exit_code, 0);

  const VgaDisplay& display = run.program.display;
  for (int column = 0; column < 4; ++column) {
    EXPECT_EQ(display.cell(15, column), (Cell{' ', 0x08})) << column;
  }
  // "|11Viewer credits": the first code keeps the viewer's blue background.
  EXPECT_EQ(display.cell(15, 4), (Cell{'V', 0x1b}));
  // The second line's opening blanks carry the colours the first line ended with.
  EXPECT_EQ(display.cell(16, 0).attr >> 4, 1);
  EXPECT_EQ(run.program.console.where_y(), 20);
  EXPECT_EQ(run.program.console.where_x(), 1);
}

}  // namespace
}  // namespace velra
