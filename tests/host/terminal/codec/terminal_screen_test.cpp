// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/terminal/codec/terminal_screen.h"

#include <gtest/gtest.h>

namespace velra::terminal {
namespace {

// Screen colours here have 8 bits a channel. The default blue's 0xaa is a DAC level of 42 out of
// 63 widened to 8 bits: 42 << 2 | 42 >> 4 = 170.
constexpr Rgb black{0, 0, 0};
constexpr Rgb blue{0, 0, 0xaa};
constexpr Rgb light_grey{0xaa, 0xaa, 0xaa};
constexpr Rgb white{0xff, 0xff, 0xff};

// Attribute 0x9f has bit 7 set over background 1 and foreground 15. With blinking on, the hidden
// phase paints the text in its own background, blue on blue. With blinking off, bit 7 joins the
// background, so colour 9 (bright blue) shows and the phase makes no difference.
TEST(TerminalScreen, AttributeBit7BlinksWhileBlinkingIsOnElseBrightensTheBackground) {
  VgaDisplay display;
  display.cell(0, 0) = Cell{'A', 0x9f};  // blink, blue background, white text
  const struct {
    bool blink_enabled;
    bool phase_shown;
    Rgb fg;
    Rgb bg;
  } cases[] = {{true, true, white, blue},
               {true, false, blue, blue},
               {false, true, white, Rgb{0x55, 0x55, 0xff}},
               {false, false, white, Rgb{0x55, 0x55, 0xff}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.blink_enabled << c.phase_shown);
    display.set_blink(c.blink_enabled);
    const TermScreen screen =
        compose_screen(display, {80, 25, ColourDepth::direct_24, c.phase_shown});
    EXPECT_EQ(screen.at(0, 0).fg, c.fg);
    EXPECT_EQ(screen.at(0, 0).bg, c.bg);
  }
}

TEST(TerminalScreen, ColoursComeFromTheDacThroughTheAttributePalette) {
  VgaDisplay display;
  display.cell(0, 0) = Cell{'x', 0x06};  // brown: DAC entry 20
  display.cell(0, 1) = Cell{'y', 0x0e};  // yellow: DAC entry 62
  // DAC channels run 0-63, so 63 becomes 0xff, 21 becomes 0x55 and 42 becomes 0xaa. Writing
  // entries 20 and 62, not 6 and 14, shows that the attribute is not itself the DAC index.
  display.write_dac(20, 63, 0, 0);
  display.write_dac(62, 0, 21, 42);
  const TermScreen screen = compose_screen(display, {80, 25, ColourDepth::direct_24, true});
  EXPECT_EQ(screen.at(0, 0).fg, (Rgb{0xff, 0, 0}));
  EXPECT_EQ(screen.at(0, 1).fg, (Rgb{0, 0x55, 0xaa}));
}

TEST(TerminalScreen, ShowsThe25RowsFromTheDisplayStart) {
  VgaDisplay display;
  display.cell(30, 4) = Cell{'S', 0x07};
  // The start counts rows: with 26 at the top, row 30 lands on screen row 30 - 26 = 4.
  display.set_display_start(26);
  const TermScreen screen = compose_screen(display, {80, 25, ColourDepth::direct_24, true});
  EXPECT_EQ(screen.at(4, 4).glyph, 'S');
}

TEST(TerminalScreen, LargerTerminalShowsTheScreenCentredOnOverscanColour) {
  VgaDisplay display;
  display.cell(0, 0) = Cell{'C', 0x07};
  display.write_dac(0, 0, 0, 10);
  const TermScreen screen = compose_screen(display, {100, 31, ColourDepth::direct_24, true});
  // seen() counts from the terminal's corner, at() from the picture's. The borders are (31 - 25) /
  // 2 = 3 rows and (100 - 80) / 2 = 10 columns, so picture cell (0, 0) is seen at (3, 10).
  EXPECT_EQ(screen.seen(3, 10).glyph, 'C');
  EXPECT_EQ(screen.seen(0, 0).bg, (Rgb{0, 0, 0x28}));
  EXPECT_EQ(screen.seen(30, 99).bg, (Rgb{0, 0, 0x28}));
}

TEST(TerminalScreen, At24RowsShowsRowsOneTo24) {
  VgaDisplay display;
  display.cell(0, 0) = Cell{'T', 0x07};
  display.cell(23, 79) = Cell{'S', 0x07};
  display.cell(24, 0) = Cell{'X', 0x07};
  // The cursor position is a cell offset, 80 to a row, so this is row 24, column 3.
  display.set_cursor_cell(24 * 80 + 3);
  const TermScreen screen = compose_screen(display, {80, 24, ColourDepth::direct_24, true});
  ASSERT_EQ(screen.rows, 24);
  EXPECT_EQ(screen.at(0, 0).glyph, 'T');
  EXPECT_EQ(screen.at(23, 79).glyph, 'S');
  EXPECT_FALSE(screen.cursor_visible);  // on the row left out
  EXPECT_TRUE(screen_fits(80, 24));
  EXPECT_FALSE(screen_fits(80, 23));
  EXPECT_FALSE(screen_fits(79, 25));
}

std::string row_text(const TermScreen& screen, int row) {
  std::string text;
  for (int column = 0; column < screen.columns; ++column) {
    text += static_cast<char>(screen.seen(row, column).glyph);
  }
  return text;
}

TEST(TerminalScreen, SmallerTerminalShowsACentredNotice) {
  const VgaDisplay display;
  const TermScreen screen = compose_screen(display, {70, 20, ColourDepth::direct_24, true});
  const std::string row = row_text(screen, 10);
  const std::string notice = "needs 80x24 - now 70x20 - Ctrl-C quits";
  const auto start = row.find(notice);
  ASSERT_NE(start, std::string::npos);
  // The right margin less the left one. The notice is 38 characters, which leaves 16 columns on
  // each side of 70.
  EXPECT_LE(70 - static_cast<int>(start + notice.size()) - static_cast<int>(start), 1);
  // Narrow: a line each, each cut to the width, never past it.
  const TermScreen tiny = compose_screen(display, {10, 3, ColourDepth::direct_24, true});
  EXPECT_EQ(row_text(tiny, 0), "needs 80x2");
  EXPECT_EQ(row_text(tiny, 1), " now 10x3 ");
  EXPECT_EQ(row_text(tiny, 2), "Ctrl-C qui");
  const TermScreen line = compose_screen(display, {10, 1, ColourDepth::direct_24, true});
  EXPECT_EQ(row_text(line, 0), "needs 80x2");
}

TEST(TerminalScreen, AbsurdSizesShowTheWholeScreenWithinTheAreaDrawnOn) {
  VgaDisplay display;
  display.cell(0, 0) = Cell{'C', 0x07};
  // 46341 is the first size whose square (2,147,488,281) overflows a signed 32-bit int, and 65535
  // is the largest 16-bit size. Both must be cut to the drawing limits before cells are counted.
  for (const int size : {46341, 65535}) {
    SCOPED_TRACE(size);
    const TermScreen screen = compose_screen(display, {size, size, ColourDepth::direct_24, true});
    EXPECT_EQ(screen.columns, max_drawn_columns);
    EXPECT_EQ(screen.rows, max_drawn_rows);
    EXPECT_EQ(screen.picture_rows, 25);
    EXPECT_EQ(screen.seen(screen.top, screen.left).glyph, 'C');
    EXPECT_EQ(screen.top, (max_drawn_rows - 25) / 2);
  }
}

// At 320x200 on 80x25 a cell covers 4x8 pixels, so each half averages a 4x4 block. Glyph 0xdf
// draws the upper half in the foreground and the lower in the background.
TEST(TerminalScreen, GraphicsModeAveragesPixelBlocksIntoHalfBlocks) {
  VgaDisplay display;
  display.set_video_mode(video_mode::graphics_320x200);
  display.write_dac(1, 63, 63, 63);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) display.pixel(x, y) = 1;  // upper half of cell (0, 0) white
  }
  display.pixel(4, 4) = 1;  // one pixel of sixteen in the lower half of cell (0, 1)
  const TermScreen screen = compose_screen(display, {80, 25, ColourDepth::direct_24, true});
  EXPECT_EQ(screen.at(0, 0).glyph, 0xdf);
  EXPECT_EQ(screen.at(0, 0).fg, white);
  EXPECT_EQ(screen.at(0, 0).bg, black);
  // Linear-light average: 1/16 of white is far brighter than 255/16.
  EXPECT_GT(screen.at(0, 1).bg.r8, 60);
  // A cell whose halves are both black comes out as a blank, not as a half block.
  EXPECT_EQ(screen.at(5, 5).glyph, 0x20);
}

// Cells that look alike must compare equal: 0x00, 0x20 and 0xff show no foreground, and 0xdb shows
// no background. With any other glyph, such as 'a', both colours count.
TEST(TerminalScreen, BlanksCompareByBackgroundAndBlocksByForeground) {
  EXPECT_EQ(seen_cell(0x20, white, blue), seen_cell(0x20, light_grey, blue));
  EXPECT_EQ(seen_cell(0x00, white, blue), seen_cell(0xff, black, blue));
  EXPECT_EQ(seen_cell(0xdb, white, blue), seen_cell(0xdb, white, black));
  EXPECT_NE(seen_cell('a', white, blue), seen_cell('a', white, black));
}

}  // namespace
}  // namespace velra::terminal
