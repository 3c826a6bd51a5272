// Whole flows from the menu into an article and back, on virtual time.
#include <gtest/gtest.h>

#include <string>

#include "support/headless_program.h"

namespace velra {
namespace {

using testing::HeadlessProgram;
using testing::trimmed;
using testing::numbered_entries;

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

}  // namespace
}  // namespace velra
