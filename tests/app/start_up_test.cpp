// SPDX-License-Identifier: GPL-2.0-or-later
// The first menu screen as start-up draws it, in its order: the titles go onto the picture,
// then the picture's thumb mark at column 71, row 12 is erased, over whatever a title put
// there.
#include <gtest/gtest.h>

#include <string>

#include "support/headless_program.h"

namespace velra {
namespace {

using testing::HeadlessProgram;
using testing::numbered_entries;

// The mark's cell, 0-based on the shown screen.
constexpr int mark_row = 11;
constexpr int mark_column = 70;
constexpr std::uint8_t list_attr = 0x08;

std::string article_block(const std::string& key) {
  return "--^^--begin: " + key + "\r\nline\r\n--^^--end: " + key + "\r\n";
}

struct TitleCase {
  const char* name;
  int entry;         // whose title is replaced
  int title_length;  // of 'T's
  bool past_mark;    // the title goes on past the mark's cell
};

// Titles start at column 13 of screen row 8 + entry; 68 characters reach column 80.
constexpr TitleCase title_cases[] = {
    {"row 4, 59 characters: its last one on the mark", 4, 59, false},
    {"row 4, 60 characters: one past the mark", 4, 60, true},
    {"row 4, 58 characters: one short of it", 4, 58, false},
    {"row 3, wrapping past column 80 onto the mark", 3, 68 + 71, false},
    {"row 3, wrapping past the mark to column 80", 3, 68 + 80, true},
};

TEST(StartUp, ThePictureThumbMarkIsErasedAfterTheTitles) {
  for (const TitleCase& c : title_cases) {
    SCOPED_TRACE(c.name);
    HeadlessProgram run;
    // Four entries: the thumb of entry 1 is on row 13, away from the mark's row 12. Entry 4's
    // own title is short enough to leave a title wrapping from row 3 standing.
    auto entries = numbered_entries(4);
    entries[static_cast<std::size_t>(c.entry - 1)].title = std::string(c.title_length, 'T');
    run.write_index(entries);
    run.type(key_code::escape);
    EXPECT_EQ(run.run().exit_code, 0);
    const Frame& first = run.impl.frames.at(run.impl.key_wait_frames.front());

    EXPECT_EQ(first.at(mark_row, mark_column - 1).ch, 'T');
    EXPECT_EQ(first.at(mark_row, mark_column), (Cell{' ', list_attr}));
    EXPECT_EQ(first.at(mark_row, mark_column + 1).ch == 'T', c.past_mark);
  }
}

TEST(StartUp, TheListDrawnAgainShowsTheTitleOnTheMarksCell) {
  // Back from an article the mark is erased before the list, and a scroll draws the list
  // alone: either way the title's character shows on the cell again.
  struct Case {
    const char* name;
    int entries;
    int downs_before_enter;  // -1: no article, scroll instead
  };
  const Case cases[] = {{"back from an article", 4, 0}, {"after scrolling the list", 13, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessProgram run;
    auto entries = numbered_entries(c.entries);
    // Entry 4 on row 4 at start-up; after one scroll entry 5 is on row 4.
    const std::size_t long_entry = c.downs_before_enter < 0 ? 4 : 3;
    entries[long_entry].title = std::string(59, 'T');
    run.write_index(entries);
    if (c.downs_before_enter < 0) {
      for (int i = 0; i < 11; ++i) run.type_scan(scan_code::down);  // onto entry 12: scrolls
    } else {
      run.dir.write("velra01.dat", article_block("key1"));
      run.type(key_code::enter);
      run.type(key_code::escape);
    }
    run.type(key_code::escape);
    EXPECT_EQ(run.run().exit_code, 0);
    const Frame& first = run.impl.frames.at(run.impl.key_wait_frames.front());
    const Frame& last = run.shown_at_last_key();
    // Blank on the first screen, so the character comes from the list drawn again.
    EXPECT_EQ(first.at(mark_row, mark_column).ch, ' ');
    EXPECT_EQ(last.at(mark_row, mark_column), (Cell{'T', list_attr}));
  }
}

}  // namespace
}  // namespace velra
