// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/browser/screen_reading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/key_codes.h"
#include "machine/keyboard_table.h"
#include "support/headless_program.h"

namespace velra::browser {
namespace {

using testing::HeadlessProgram;

// Checks how a snapshot of the screen is read back as a place, a highlighted row and plain text,
// and how taps, swipes and links become key presses. Some tests run the program headless through
// ReadingProgram; others fill in a snapshot or a reading by hand. The last two join both halves:
// keys worked out from one reading are typed into the program, and the next reading shows where
// they led.
const KeyPress up = *key_press_of(PcKey::up);
const KeyPress down = *key_press_of(PcKey::down);
const KeyPress enter = *key_press_of(PcKey::enter);
const KeyPress escape = *key_press_of(PcKey::escape);

// A pack of `count` articles, "title N" by "authorN" with the key "keyN", each a line long;
// the program runs from its start through every key typed so far and waits for the next.
struct ReadingProgram {
  int count;
  // Grows with each call, so a reading depends on the earlier calls in the same test.
  std::vector<KeyPress> typed;
  explicit ReadingProgram(int articles) : count(articles) {}

  // Nothing keeps running between calls: each one builds a fresh program and replays the whole
  // history, old keys first, so a second call carries on from the screen where the first one
  // stopped.
  ScreenReading reading_after(const std::vector<KeyPress>& keys) {
    typed.insert(typed.end(), keys.begin(), keys.end());
    HeadlessProgram run;
    run.write_index(testing::numbered_entries(count));
    std::string data;
    // Each article's text names its own key, so the viewer's first row shows which article was
    // opened.
    for (int i = 1; i <= count; ++i) {
      const std::string key = "key" + std::to_string(i);
      data += "--^^--begin: " + key + "\r\nthe text of " + key + "\r\n--^^--end: " + key + "\r\n";
    }
    run.dir.write("velra01.dat", data);
    for (const KeyPress& key : typed) run.impl.script.push_back(ScriptedKey{key, false, 0});
    // Running out of keys is the expected end. The exception leaves the program at its next wait
    // for a key, with the display still holding the screen to be read.
    try {
      run_program(run.program);
    } catch (const KeyScriptExhausted&) {
    }
    AdapterSnapshot screen;
    screen.take(run.program.display);
    return read_screen(screen);
  }
};

TEST(ScreenReading, TheMenuIsKnownByItsTagsAndHighlight) {
  ReadingProgram run(5);
  const ScreenReading menu = run.reading_after({down});
  EXPECT_EQ(menu.place, Place::menu);
  // Screen rows count from 1 and the first title is on row 9, so one Down gives row 10. The rows
  // array counts from 0, which makes rows[9] the same line.
  EXPECT_EQ(menu.highlighted_row, 10);
  EXPECT_EQ(menu.selected, "title 2");
  EXPECT_TRUE(menu.rows[9].starts_with("title 2 ")) << menu.rows[9];  // the scroll arrow follows
  EXPECT_NE(menu.rows[21].find("by author2"), std::string::npos) << menu.rows[21];
}

TEST(ScreenReading, TheViewerIsKnownByItsFrameAndShowsItsKey) {
  ReadingProgram run(5);
  const ScreenReading viewer = run.reading_after({down, down, enter});
  EXPECT_EQ(viewer.place, Place::viewer);
  EXPECT_EQ(viewer.key, "key3");
  EXPECT_EQ(viewer.rows[0], "the text of key3");
  // 0 stands for no highlight, as real rows start at 1.
  EXPECT_EQ(viewer.highlighted_row, 0);
}

TEST(ScreenReading, HelpPageIsNeitherAndReadsAsText) {
  ReadingProgram run(3);
  const ScreenReading help = run.reading_after({*key_press_of(PcKey::f1)});
  EXPECT_EQ(help.place, Place::other);
  bool found = false;
  for (const std::string& row : help.rows) {
    found = found || row.starts_with("using the main interface is simple; just use your arrow");
  }
  EXPECT_TRUE(found);
}

TEST(ScreenReading, DrawingCharactersAndBlankRunsAreLeftOutOfTheText) {
  AdapterSnapshot screen;
  // The blocks, shades and 0xfe are dropped, the blanks around them shrink to one space between
  // "ab" and "c", and the blanks at both ends go. The arrow 0x18 is kept, as U+2191.
  const std::string row = "\xdb\xdb  ab   \xb0\xb1\xb2 c\xfe \x18 ";
  for (std::size_t i = 0; i < row.size(); ++i) {
    // The cast is needed because plain char may be signed, and the braces refuse a narrowing
    // conversion. The 18 characters all fall in the first screen row.
    screen.cells[i] = Cell{static_cast<std::uint8_t>(row[i]), 7};
  }
  const ScreenReading reading = read_screen(screen);
  EXPECT_EQ(reading.rows[0], "ab c \u2191");
  EXPECT_EQ(reading.rows[1], "");
}

TEST(ScreenReading, GraphicsModeIsNoPlaceAndHasNoText) {
  AdapterSnapshot screen;
  screen.mode = video_mode::graphics_320x200;
  const ScreenReading reading = read_screen(screen);
  EXPECT_EQ(reading.place, Place::other);
  EXPECT_EQ(reading.rows[0], "");
}

// n must not be negative: the cast would turn -1 into an enormous count.
std::vector<KeyPress> times(KeyPress key, int n) {
  return std::vector<KeyPress>(static_cast<std::size_t>(n), key);
}

TEST(ScreenReading, TapsInTheListAreUpDownOrEnter) {
  ScreenReading menu;
  menu.place = Place::menu;
  menu.highlighted_row = 12;
  // Still the menu, but with no known row to count the distance from, so a tap must give no keys.
  ScreenReading unseen = menu;
  unseen.highlighted_row = 0;
  ScreenReading viewer;
  viewer.place = Place::viewer;
  struct Case {
    const char* what;
    // A reference, so the readings must outlive the table; they are locals declared before it.
    const ScreenReading& reading;
    int column, row;
    std::vector<KeyPress> keys;
  };
  // With the highlight on row 12, row 9 is 12 - 9 = 3 Ups and row 19 is 7 Downs. The edge rows pin
  // the area that answers taps: rows 9 to 19 and columns 12 to 55, with 8, 20, 11 and 56 just
  // outside.
  const Case cases[] = {
      {"the highlighted title", menu, 20, 12, {enter}},
      {"three rows up", menu, 13, 9, times(up, 3)},
      {"the last list row", menu, 55, 19, times(down, 7)},
      {"a column left of the titles", menu, 12, 13, {down}},
      {"above the list", menu, 20, 8, {}},
      {"below the list", menu, 20, 20, {}},
      {"left of the list", menu, 11, 12, {}},
      {"right of the list", menu, 56, 12, {}},
      {"no highlight seen", unseen, 20, 12, {}},
      {"in the viewer", viewer, 20, 12, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(keys_for_tap(c.reading, c.column, c.row), c.keys);
  }
}

TEST(ScreenReading, RowsPagesAndLinksActWhereTheyMeanSomething) {
  ScreenReading menu, viewer, other;
  menu.place = Place::menu;
  viewer.place = Place::viewer;
  const KeyPress page_down = *key_press_of(PcKey::page_down);
  const KeyPress page_up = *key_press_of(PcKey::page_up);
  // Takes its first list by value, so appending changes only the copy.
  auto concat = [](std::vector<KeyPress> a, const std::vector<KeyPress>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  struct Case {
    const char* what;
    std::vector<KeyPress> got, keys;
  };
  // Opening a link does not rely on the current highlight: it goes to the top with one Up fewer
  // than there are entries, then down by the index. Index 2 of 5 is 4 Ups, 2 Downs and Enter; the
  // viewer needs Escape first. Indexes count from 0, so 3 of 3 is past the end.
  const Case cases[] = {
      {"wheel down in the menu", keys_for_rows(menu, 2), times(down, 2)},
      {"swipe up in the viewer", keys_for_rows(viewer, -3), times(up, 3)},
      {"rows elsewhere", keys_for_rows(other, 1), {}},
      {"a fast swipe in the viewer", keys_for_pages(viewer, 1), {page_down}},
      {"a fast swipe back", keys_for_pages(viewer, -1), {page_up}},
      {"pages in the menu", keys_for_pages(menu, 1), {}},
      {"a link from the menu", keys_to_open(menu, 2, 5),
       concat(concat(times(up, 4), times(down, 2)), {enter})},
      {"a link from the viewer", keys_to_open(viewer, 0, 3),
       concat(concat({escape}, times(up, 2)), {enter})},
      {"a link elsewhere", keys_to_open(other, 0, 3), {}},
      {"a link past the index", keys_to_open(menu, 3, 3), {}},
      {"a link at the start", keys_to_open_at_start(3), concat(times(down, 3), {enter})},
      {"no link at the start", keys_to_open_at_start(-1), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.got, c.keys);
  }
}

// The keys, given to the program itself, lead where the page means them to.
TEST(ScreenReading, KeysForATapMoveTheProgramsHighlightThere) {
  ReadingProgram run(8);
  const ScreenReading start = run.reading_after({});
  // The taps below are computed from this row: 14 is then 5 Downs away, and 10 is 4 Ups back from
  // there.
  ASSERT_EQ(start.highlighted_row, 9);
  const ScreenReading moved = run.reading_after(keys_for_tap(start, 20, 14));
  EXPECT_EQ(moved.highlighted_row, 14);
  const ScreenReading back = run.reading_after(keys_for_tap(moved, 20, 10));
  EXPECT_EQ(back.highlighted_row, 10);
  // This tap is on the row already highlighted, so it sends Enter; row 10 holds the second entry,
  // hence key2.
  const ScreenReading opened = run.reading_after(keys_for_tap(back, 20, 10));
  EXPECT_EQ(opened.place, Place::viewer);
  EXPECT_EQ(opened.key, "key2");
}

TEST(ScreenReading, KeysForALinkOpenTheArticleFromWhereverTheReaderIs) {
  ReadingProgram run(20);
  const ScreenReading first = run.reading_after(keys_to_open_at_start(15));
  EXPECT_EQ(first.place, Place::viewer);
  // Index 15 counts from 0, so it is the sixteenth article.
  EXPECT_EQ(first.key, "key16");
  // From that viewer, and the list scrolled, back up to the second entry.
  const ScreenReading second = run.reading_after(keys_to_open(first, 1, 20));
  EXPECT_EQ(second.key, "key2");
  // Three Downs move the highlight off the entry just read, so the next link starts from another
  // row of the list.
  const ScreenReading menu = run.reading_after({escape, down, down, down});
  ASSERT_EQ(menu.place, Place::menu);
  EXPECT_EQ(run.reading_after(keys_to_open(menu, 19, 20)).key, "key20");
}

}  // namespace
}  // namespace velra::browser
