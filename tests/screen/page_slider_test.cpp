// SPDX-License-Identifier: GPL-2.0-or-later
#include "screen/page_slider.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "art/pictures.h"
#include "host/headless/headless_front_end.h"
#include "screen/screen_decoder.h"

namespace velra {
namespace {

// One slide step in microseconds on the machine's clock. Expected times are built from it: n rows
// take n + 1 steps, so the 25 rows to the help page take 26 * 40'000 = 1'040'000 us.
constexpr std::uint64_t step_us = 40'000;

// Reduces the recorded frames to their start rows, in recording order. Frames come from waits, so
// the list has one element per slide step and one more for the wait at an open page.
std::vector<int> shown_starts(const HeadlessMachine& machine) {
  std::vector<int> starts;
  for (const Frame& frame : machine.impl.frames) starts.push_back(frame.display_start);
  return starts;
}

// Includes both ends and takes its direction from them: counting(25, 0) gives 26 rows and
// counting(0, 0) gives the single row 0, because the loop stops one step beyond `to`.
std::vector<int> counting(int from, int to) {
  std::vector<int> rows;
  const int step = from <= to ? 1 : -1;
  for (int row = from; row != to + step; row += step) rows.push_back(row);
  return rows;
}

// Rows 0-74 each filled with their own character and attribute, so any move shows.
void mark_rows(VgaDisplay& display) {
  for (int row = 0; row < 75; ++row) {
    for (int column = 0; column < 80; ++column) {
      // The character repeats after 64 rows, so row 64 has the '0' of row 0; the attribute tells
      // them apart, 64 against 0 in the first column. The largest sum, 74 + 79 = 153, still fits
      // in the byte.
      display.cell(row, column) =
          Cell{static_cast<std::uint8_t>('0' + row % 64), static_cast<std::uint8_t>(row + column)};
    }
  }
}

TEST(PageSlider, SlidesTakeOneFortyMillisecondStepPerRowAndOneMore) {
  for (int n : {0, 1, 25, 50}) {
    SCOPED_TRACE(::testing::Message() << "n = " << n);
    HeadlessMachine machine;
    slide_down(machine.console, n);
    EXPECT_EQ(shown_starts(machine), counting(0, n));
    EXPECT_EQ(machine.display.display_start(), n);
    EXPECT_EQ(machine.impl.clock_us, std::uint64_t(n + 1) * step_us);

    // Only the frames are dropped; the clock runs on, which is why the way up is checked against
    // twice the time of one slide.
    machine.impl.frames.clear();
    slide_up(machine.console, n);
    EXPECT_EQ(shown_starts(machine), counting(n, 0));
    EXPECT_EQ(machine.display.display_start(), 0);
    EXPECT_EQ(machine.impl.clock_us, 2 * std::uint64_t(n + 1) * step_us);
  }
}

TEST(PageSlider, EachStepIsShownAtItsOwnTime) {
  HeadlessMachine machine;
  slide_down(machine.console, 25);
  ASSERT_EQ(machine.impl.frames.size(), 26u);
  for (std::size_t r = 0; r < 26; ++r) {
    SCOPED_TRACE(::testing::Message() << "row " << r);
    EXPECT_EQ(machine.impl.frames[r].time_us, r * step_us);
  }
}

TEST(PageSlider, HelpThenAKeyLeavesTheScreenAsItWas) {
  HeadlessMachine machine;
  mark_rows(machine.display);
  const VgaDisplay before = machine.display;
  machine.type('x');
  show_help(machine.console);

  EXPECT_EQ(machine.display.display_start(), 0);
  for (int i = 0; i < 75 * 80; ++i) {
    ASSERT_EQ(machine.display.cell(static_cast<std::size_t>(i)),
              before.cell(static_cast<std::size_t>(i)))
        << "cell " << i;
  }
  std::vector<int> expected = counting(0, 25);
  expected.push_back(25);  // the wait for the key
  for (int row : counting(25, 0)) expected.push_back(row);
  EXPECT_EQ(shown_starts(machine), expected);
  // At the top of the slide the help page rows fill the screen.
  const Frame& open = machine.impl.frames[26];
  EXPECT_EQ(open.at(0, 0), before.cell(25, 0));
  EXPECT_EQ(open.at(24, 79), before.cell(49, 79));
}

TEST(PageSlider, NotesSlideFiftyRowsPassingTheHelpPage) {
  HeadlessMachine machine;
  mark_rows(machine.display);
  machine.type(key_code::escape);
  show_notes(machine.console);

  std::vector<int> expected = counting(0, 50);
  expected.push_back(50);
  for (int row : counting(50, 0)) expected.push_back(row);
  EXPECT_EQ(shown_starts(machine), expected);
  // Frame r of the slide starts at row r, so frame 25 fills the screen with rows 25-49. The wait
  // for the key comes after the 51 frames of the slide and is frame 51.
  const Frame& passing_help = machine.impl.frames[25];
  ASSERT_EQ(passing_help.display_start, 25);
  EXPECT_EQ(passing_help.at(0, 0), machine.display.cell(25, 0));
  const Frame& open = machine.impl.frames[51];
  EXPECT_EQ(open.at(0, 0), machine.display.cell(50, 0));
  EXPECT_EQ(open.at(24, 79), machine.display.cell(74, 79));
  EXPECT_EQ(machine.display.display_start(), 0);
}

TEST(PageSlider, KeyTypedDuringTheSlideClosesThePageWhenTheSlideEnds) {
  struct Case {
    const char* what;
    std::uint64_t typed_at_us;
    std::uint64_t closed_at_us;
  };
  const std::uint64_t slide_end_us = 26 * step_us;
  // The first three keys arrive before the slide is over, so the page closes at 1'040'000 us
  // whatever their exact time; the last arrives at 3'000'000 us, and the page stays open until
  // then.
  const Case cases[] = {
      {"before the slide", 0, slide_end_us},
      {"halfway up", 13 * step_us + 7, slide_end_us},
      {"during the last step", slide_end_us - 1, slide_end_us},
      {"after the slide", 3'000'000, 3'000'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessMachine machine;
    machine.type('k', 0, c.typed_at_us);
    show_help(machine.console);
    // The way back starts the moment the key is read.
    ASSERT_EQ(machine.impl.frames.size(), 26u + 1u + 26u);
    const Frame& first_back = machine.impl.frames[27];
    EXPECT_EQ(first_back.display_start, 25);
    EXPECT_EQ(first_back.time_us, c.closed_at_us);
    EXPECT_EQ(machine.impl.clock_us, c.closed_at_us + 26 * step_us);
  }
}

TEST(PageSlider, ClosingWithATwoPartKeyLeavesItsScanCodeForTheCaller) {
  for (std::uint8_t scan : {scan_code::down, scan_code::f1, scan_code::up}) {
    SCOPED_TRACE(::testing::Message() << "scan " << int(scan));
    HeadlessMachine machine;
    // A two-part key takes two reads. The page's wait uses up the first part only, so the next
    // read_key gives the scan code.
    machine.type_scan(scan);
    show_help(machine.console);
    const std::size_t frames = machine.impl.frames.size();
    EXPECT_EQ(machine.console.read_key(), scan);
    // Already pending: no new wait, no new frame.
    EXPECT_EQ(machine.impl.frames.size(), frames);
  }
}

TEST(PageSlider, ClosingKeyIsUsedUp) {
  HeadlessMachine machine;
  machine.type('a');
  machine.type('b');
  show_notes(machine.console);
  EXPECT_EQ(machine.console.read_key(), 'b');
}

void expect_rows_equal(const VgaDisplay& actual, const VgaDisplay& expected, int first_row,
                       int rows) {
  for (int row = first_row; row < first_row + rows; ++row) {
    for (int column = 0; column < 80; ++column) {
      ASSERT_EQ(actual.cell(row, column), expected.cell(row, column))
          << "row " << row << ", column " << column;
    }
  }
}

// Frame rows count from the top of the screen, while rows of `expected` count from the start of
// cell memory; first_row is the difference between them.
void expect_frame_shows(const Frame& frame, const VgaDisplay& expected, int first_row) {
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      ASSERT_EQ(frame.at(row, column), expected.cell(first_row + row, column))
          << "row " << row << ", column " << column;
    }
  }
}

TEST(PageSlider, PreparePagesLaysTheHelpPageOnBlanksAndTheNotesPageOnWhatWasThere) {
  HeadlessMachine machine;
  mark_rows(machine.display);
  // Text colour 14 on background 1 makes the attribute 1 * 16 + 14 = 0x1e expected on the blanks
  // below. The cursor is moved off the corner so that finding it at 1, 1 afterwards proves
  // something.
  machine.console.set_text_color(14);
  machine.console.set_text_background(1);
  machine.console.goto_xy(40, 12);

  auto expected = std::make_unique<VgaDisplay>();
  mark_rows(*expected);
  // Only rows 0-49 are blanked; rows 50-74 keep their marks, so any cells that decoding the notes
  // page skips must still show them.
  for (int row = 0; row < 50; ++row) {
    for (int column = 0; column < 80; ++column) expected->cell(row, column) = Cell{' ', 0x1e};
  }
  decode_screen(*expected, art::help_page(), 25);
  decode_screen(*expected, art::notes_page(), 50);

  prepare_pages(machine.console);
  expect_rows_equal(machine.display, *expected, 0, 75);
  EXPECT_EQ(machine.console.where_x(), 1);
  EXPECT_EQ(machine.console.where_y(), 1);
  EXPECT_EQ(machine.display.display_start(), 0);
  EXPECT_TRUE(machine.impl.frames.empty());  // nothing waits, so nothing is shown
}

TEST(PageSlider, IntroShowsThePictureThreeSecondsThenSlidesTheMainScreenIn) {
  HeadlessMachine machine;
  mark_rows(machine.display);
  const std::uint8_t attr = machine.console.text_attr();

  // Expected screens for the three stages: rows 25-49 with their marks, then with the picture
  // decoded over them, and rows 0-24 blanked in the attribute in force at the start with the main
  // screen on top.
  auto at_start = std::make_unique<VgaDisplay>();
  mark_rows(*at_start);
  auto intro = std::make_unique<VgaDisplay>();
  mark_rows(*intro);
  decode_screen(*intro, art::intro_picture(), 25);
  auto main = std::make_unique<VgaDisplay>();
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) main->cell(row, column) = Cell{' ', attr};
  }
  decode_screen(*main, art::main_screen(), 0);

  play_intro(machine.console);

  const auto& frames = machine.impl.frames;
  ASSERT_EQ(frames.size(), 26u + 1u + 26u);
  std::vector<int> expected_starts = counting(0, 25);
  expected_starts.push_back(25);
  for (int row : counting(25, 0)) expected_starts.push_back(row);
  EXPECT_EQ(shown_starts(machine), expected_starts);
  // The first slide shows rows 25-49 as they happened to be.
  expect_frame_shows(frames[25], *at_start, 25);
  const Frame& hold = frames[26];
  EXPECT_EQ(hold.time_us, 26 * step_us);
  expect_frame_shows(hold, *intro, 25);
  // The hold starts at 1'040'000 us and lasts 3 s, so the slide back begins at 4'040'000 us and
  // the whole intro ends at 5'080'000 us.
  EXPECT_EQ(frames[27].time_us, 26 * step_us + 3'000'000);
  EXPECT_EQ(machine.impl.clock_us, 26 * step_us + 3'000'000 + 26 * step_us);
  expect_frame_shows(frames.back(), *main, 0);
  expect_rows_equal(machine.display, *intro, 25, 25);
}

}  // namespace
}  // namespace velra
