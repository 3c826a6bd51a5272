// SPDX-License-Identifier: GPL-2.0-or-later
#include "machine/adapter_snapshot.h"

#include <gtest/gtest.h>

#include <memory>

namespace velra {
namespace {

// Checks what a snapshot records of a VgaDisplay and what is worked out from it: whether the
// picture blinks, when it next changes, which blink phases look different and where the cursor is
// drawn. The first three tests set up a display, call take and question the snapshot, taking it
// again after the display is changed. The last two need no display and hand mode, shape and cell
// values straight to shown_cursor_of and cursor_lines_of.
TEST(AdapterSnapshot, TakesTheShownRowsAndTheStateAroundThem) {
  auto display = std::make_unique<VgaDisplay>();
  display->cell(30, 5) = Cell{'x', 0x1e};
  display->set_display_start(25);
  display->write_dac(3, 1, 2, 3);
  display->set_blink(false);
  display->set_cursor_shape(0x2607);
  display->set_cursor_cell(31 * 80 + 2);
  AdapterSnapshot snapshot;
  snapshot.take(*display, 1'234);
  EXPECT_EQ(snapshot.time_us, 1'234u);
  EXPECT_EQ(snapshot.display_start, 25);
  // Snapshot rows count from the display start: page row 30 less 25 is row 5.
  EXPECT_EQ(snapshot.at(5, 5), (Cell{'x', 0x1e}));
  EXPECT_EQ(snapshot.dac, display->dac());
  EXPECT_FALSE(snapshot.blink_enabled);
  EXPECT_FALSE(snapshot.cursor_visible());
  // The cursor cell stays an offset into the page, 2482 here, and is not made relative to the
  // display start as the rows are.
  EXPECT_EQ(snapshot.cursor_cell, 31u * 80 + 2);
  EXPECT_TRUE(snapshot.pixels.empty());
  display->set_video_mode(video_mode::graphics_320x200);
  display->pixel(319, 199) = 7;
  snapshot.take(*display);
  ASSERT_EQ(snapshot.pixels.size(), 64000u);
  // Pixels lie row by row, so (319, 199) is 199 * 320 + 319 = 63999, the last one.
  EXPECT_EQ(snapshot.pixels[63999], 7);
}

TEST(AdapterSnapshot, BlinkingCharactersAndTheCursorMakeThePictureChangeWithTime) {
  auto display = std::make_unique<VgaDisplay>();
  // Bit 5 of the high byte hides the cursor, which leaves blinking characters as the one thing
  // that could change the picture.
  display->set_cursor_shape(0x2607);
  AdapterSnapshot snapshot;
  snapshot.take(*display);
  EXPECT_FALSE(snapshot.changes_with_time());
  // A blinking character blinks only while the blink switch is on.
  display->cell(24, 79).attr = 0x87;
  snapshot.take(*display);
  EXPECT_TRUE(snapshot.blinks());
  // The hidden cursor's turn at retrace 8 is passed over; the characters' turn at 16 is the first
  // one seen.
  EXPECT_EQ(snapshot.next_change_us(0), retrace_start_us(16));
  display->set_blink(false);
  snapshot.take(*display);
  EXPECT_FALSE(snapshot.blinks());
  // A shown cursor turns every 8 retraces, and that is the next change.
  display->set_blink(true);
  display->set_cursor_shape(0x0607);
  snapshot.take(*display, retrace_start_us(9));
  EXPECT_TRUE(snapshot.changes_with_time());
  EXPECT_EQ(snapshot.next_change_us(snapshot.time_us), retrace_start_us(16));
  // At retrace 9 the characters are still in their first 16 retraces and shown, while the cursor's
  // 8 shown retraces are over.
  EXPECT_EQ(snapshot.phase(), (BlinkPhase{true, false}));
}

// seen_phase gives equal results for phases that draw the same picture, so comparing two of them
// tells whether anything visible has changed.
TEST(AdapterSnapshot, OnlyTheCountersThePictureShowsTellPhasesApart) {
  auto display = std::make_unique<VgaDisplay>();
  display->set_cursor_shape(0x0607);
  AdapterSnapshot snapshot;
  snapshot.take(*display);
  // The cursor shows and nothing blinks: the characters' counter draws nothing.
  EXPECT_EQ(snapshot.seen_phase({false, true}), snapshot.seen_phase({true, true}));
  EXPECT_NE(snapshot.seen_phase({false, true}), snapshot.seen_phase({false, false}));
  // With a blinking character and no cursor, the other way round.
  display->cell(0, 0).attr = 0x87;
  display->set_cursor_shape(0x2607);
  snapshot.take(*display);
  EXPECT_EQ(snapshot.seen_phase({true, false}), snapshot.seen_phase({true, true}));
  EXPECT_NE(snapshot.seen_phase({true, false}), snapshot.seen_phase({false, false}));
}

TEST(AdapterSnapshot, TheCursorShowsOnlyWhereTheAdapterDrawsIt) {
  struct Case {
    const char* what;
    std::uint8_t mode;
    std::uint16_t shape;
    std::size_t cell;
    int display_start;
    std::optional<ShownCursor> expected;
  };
  const CursorLines underline{13, 14};
  // The cell is a page offset, turned into a row and column from the display start: 24 * 80 + 4
  // with a start of 24 is row 0, column 4, while 23 * 80 + 4 lies one row above and gives no
  // cursor.
  const Case cases[] = {
      {"mode 3's underline", video_mode::text_80x25, 0x0607, 81, 0, ShownCursor{1, 1, underline}},
      {"hidden by bit 5 of the start line", video_mode::text_80x25, 0x2607, 81, 0, std::nullopt},
      {"below the display start's rows", video_mode::text_80x25, 0x0607, 25 * 80, 0, std::nullopt},
      {"above the display start", video_mode::text_80x25, 0x0607, 23 * 80 + 4, 24, std::nullopt},
      {"on the first row shown from a later start", video_mode::text_80x25, 0x0607, 24 * 80 + 4, 24,
       ShownCursor{0, 4, underline}},
      {"the last cell of the screen", video_mode::text_80x25, 0x0607, 1999, 0,
       ShownCursor{24, 79, underline}},
      {"start below the end: none", video_mode::text_80x25, 0x0e0d, 0, 0, std::nullopt},
      {"a 16-line block", video_mode::text_80x25, 0x000f, 0, 0, ShownCursor{0, 0, {0, 15}}},
      {"graphics mode has none", video_mode::graphics_320x200, 0x0607, 0, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(shown_cursor_of(c.mode, c.shape, c.cell, c.display_start), c.expected);
  }
}

// The high byte holds the first line and the low byte the last, so 0x0407 is 4-7 and becomes 8-15.
// A last line of 7 ends at 15 in the tall shapes but at 14 in the underlines 6-7 and 7-7, so the
// two lines cannot be converted independently of each other.
TEST(CursorLines, ShapesOfTheEightLineCellAreMovedIntoTheSixteenLineOne) {
  struct Case {
    const char* what;
    std::uint16_t shape;
    CursorLines expected;
  };
  const Case cases[] = {
      {"mode 3's underline 6-7", 0x0607, {13, 14}},
      {"a thin underline 7-7", 0x0707, {14, 14}},
      {"a full block 0-7", 0x0007, {0, 15}},
      {"the lower half 4-7", 0x0407, {8, 15}},
      {"lines in the top half stay", 0x0003, {0, 3}},
      {"16-line terms are kept", 0x0d0e, {13, 14}},
      {"hidden: the lines are those of the shape without bit 5", 0x2607, {13, 14}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(cursor_lines_of(c.shape), c.expected);
  }
}

}  // namespace
}  // namespace velra
