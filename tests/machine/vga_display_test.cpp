// SPDX-License-Identifier: GPL-2.0-or-later
#include "machine/vga_display.h"

#include <gtest/gtest.h>

namespace velra {
namespace {

// Drives a display through its setters and reads the state back: colours, DAC entries, video
// modes, cursor shape and display start. Each test builds its own display and so begins from the
// default state. Values out of range are expected to wrap, be masked or be clamped rather than be
// refused. A text colour reaches its RGB value through the attribute palette, so its number need
// not be its DAC index.
TEST(VgaDisplay, TextModeColoursComeFromTheDefaultAttributePalette) {
  VgaDisplay display;
  struct Case {
    int colour;
    DacEntry rgb;
  };
  const Case cases[] = {{0, {0, 0, 0}},    {1, {0, 0, 42}},    {4, {42, 0, 0}},
                        {6, {42, 21, 0}},  {7, {42, 42, 42}},  {8, {21, 21, 21}},
                        {9, {21, 21, 63}}, {14, {63, 63, 21}}, {15, {63, 63, 63}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colour);
    EXPECT_EQ(display.text_colour(c.colour), c.rgb);
  }
  // A DAC change reaches every text colour that maps to the entry.
  display.write_dac(20, 1, 2, 3);
  // Colour 6 maps to DAC entry 20, which is why the write above goes there and not to entry 6.
  EXPECT_EQ(display.text_colour(6), (DacEntry{1, 2, 3}));
}

TEST(VgaDisplay, DacComponentsAreSixBits) {
  VgaDisplay display;
  display.write_dac(300, 64, 65, 127);  // index wraps at 256, components mask to 6 bits
  // 300 - 256 is 44, and the low six bits of 64, 65 and 127 are 0, 1 and 63.
  EXPECT_EQ(display.read_dac(44), (DacEntry{0, 1, 63}));
  std::array<std::uint8_t, 768> values{};
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<std::uint8_t>(i);
  display.load_dac(values);
  EXPECT_EQ(display.read_dac(0), (DacEntry{0, 1, 2}));
  // The byte cast in the loop drops multiples of 256, which leaves the low six bits unchanged, so
  // masking the full index gives the same 61, 62 and 63.
  EXPECT_EQ(display.read_dac(255), (DacEntry{765 & 63, 766 & 63, 767 & 63}));
}

TEST(VgaDisplay, ModeThreeResetsTextStateAndModeThirteenClearsPixels) {
  VgaDisplay display;
  // Each piece of state is first moved off its default, so that the checks after the mode change
  // can tell a reset from a value never touched.
  display.cell(3000) = Cell{'x', 0x4e};
  display.set_display_start(25);
  display.set_blink(false);
  display.set_cursor_shape(0x2607);
  display.write_dac(7, 0, 0, 0);
  display.set_video_mode(video_mode::graphics_320x200);
  EXPECT_EQ(display.display_start(), 0);
  display.pixel(319, 199) = 9;
  // The last pixel: 199 * 320 + 319.
  EXPECT_EQ(display.frame_buffer()[63999], 9);
  display.set_video_mode(video_mode::text_80x25);
  EXPECT_EQ(display.cell(3000), (Cell{0x20, 0x07}));
  EXPECT_TRUE(display.blink_enabled());
  EXPECT_TRUE(display.cursor_visible());
  EXPECT_EQ(display.text_colour(7), (DacEntry{42, 42, 42}));
  display.set_video_mode(video_mode::graphics_320x200);
  EXPECT_EQ(display.frame_buffer()[63999], 0);
}

TEST(VgaDisplay, CursorShapeBitFiveOfTheStartLineHides) {
  VgaDisplay display;
  display.set_cursor_shape(0x2607);
  EXPECT_FALSE(display.cursor_visible());
  display.set_cursor_shape(0x0607);
  EXPECT_TRUE(display.cursor_visible());
}

TEST(VgaDisplay, DisplayStartKeepsTwentyFiveRowsInMemory) {
  VgaDisplay display;
  for (auto [asked, kept] : {std::pair{0, 0}, {24, 24}, {50, 50}, {-1, 0}, {500, 179}}) {
    display.set_display_start(asked);
    EXPECT_EQ(display.display_start(), kept);
  }
}

}  // namespace
}  // namespace velra
