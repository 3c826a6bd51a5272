// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/terminal/codec/terminal_colour.h"

#include <gtest/gtest.h>

namespace velra::terminal {
namespace {

// Checks the conversions that take a colour from the VGA's 6-bit DAC levels to what a terminal can
// show. An 8-bit Rgb is matched either to the 256-colour table or to the 16 VGA colours, whose
// numbers are turned into ANSI order. The depth chosen from the environment tells shown_colour
// which match to use; its test builds the expected values from those same functions, so the exact
// numbers are pinned by the earlier tests.
TEST(TerminalColour, SixBitLevelsSpanTheEightBitRange) {
  EXPECT_EQ(level_8_from_6(0), 0);
  EXPECT_EQ(level_8_from_6(0x15), 0x55);
  EXPECT_EQ(level_8_from_6(0x2a), 0xaa);
  EXPECT_EQ(level_8_from_6(0x3f), 0xff);
  for (int v = 1; v < 64; ++v) {
    EXPECT_GT(level_8_from_6(static_cast<std::uint8_t>(v)),
              level_8_from_6(static_cast<std::uint8_t>(v - 1)));
  }
}

TEST(TerminalColour, RgbTo256PicksCubeOrGreyNeverTheThemeColours) {
  const struct {
    Rgb colour;
    int want;
  } rows[] = {
      {{0, 0, 0}, 16},          {{255, 255, 255}, 231}, {{255, 0, 0}, 196},     {{0, 0, 0xaa}, 19},
      {{0xaa, 0x55, 0}, 130},   {{95, 135, 175}, 67},   {{128, 128, 128}, 244}, {{8, 8, 8}, 232},
      {{238, 238, 238}, 255},   {{47, 47, 47}, 236},    {{95, 0, 0}, 52},       {{48, 0, 0}, 233},
      {{0x55, 0x55, 0xff}, 63},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message()
                 << int{row.colour.r8} << "," << int{row.colour.g8} << "," << int{row.colour.b8});
    EXPECT_EQ(rgb_to_256(row.colour), row.want);
  }
  // Indices 16 to 255 must survive the round trip, which is possible because no colour appears
  // twice there: the cube's greys are 0, 95, 135, 175, 215 and 255, while the grey ramp runs 8,
  // 18, 28 and on to 238.
  for (int index = 16; index < 256; ++index) {
    SCOPED_TRACE(index);
    EXPECT_EQ(rgb_to_256(rgb_of_256(static_cast<std::uint8_t>(index))), index);
  }
}

TEST(TerminalColour, VgaNumbersSwapBlueAndRedForAnsi) {
  // Blue is bit 0 and red bit 2 in VGA, the reverse in ANSI. So 6, binary 110, becomes 3, binary
  // 011, and 9 becomes 12, its brightness bit kept.
  const int ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int vga = 0; vga < 16; ++vga) {
    SCOPED_TRACE(vga);
    EXPECT_EQ(vga_to_ansi(static_cast<std::uint8_t>(vga)), ansi[vga]);
  }
}

TEST(TerminalColour, NearestVgaColourSnapsDacColours) {
  for (int c = 0; c < 16; ++c) {
    EXPECT_EQ(nearest_vga_colour(rgb_of_vga_colour(static_cast<std::uint8_t>(c))), c);
  }
  EXPECT_EQ(rgb_of_vga_colour(6), (Rgb{0xaa, 0x55, 0x00}));
  EXPECT_EQ(nearest_vga_colour({0xa0, 0x50, 0x08}), 6);
  EXPECT_EQ(nearest_vga_colour({0x10, 0x10, 0x10}), 0);
  EXPECT_EQ(nearest_vga_colour({0xf0, 0xf0, 0x60}), 14);
}

TEST(TerminalColour, DepthFollowsTheFirstMatchingRule) {
  // The first two rows show what outranks COLORTERM: with the third field true, truecolor still
  // gives 256 colours, and the linux terminal stays at 16.
  const struct {
    TerminalEnvironment environment;
    ColourDepth want;
  } rows[] = {
      {{"xterm-256color", "truecolor", true}, ColourDepth::indexed_256},
      {{"linux", "truecolor", false}, ColourDepth::ansi_16},
      {{"tmux-256color", "truecolor", false}, ColourDepth::direct_24},
      {{"xterm", "24bit", false}, ColourDepth::direct_24},
      {{"xterm-direct", "", false}, ColourDepth::direct_24},
      {{"xterm-kitty", "", false}, ColourDepth::direct_24},
      {{"foot-extra", "", false}, ColourDepth::direct_24},
      {{"tmux-256color", "", false}, ColourDepth::indexed_256},
      {{"screen", "", false}, ColourDepth::ansi_16},
      {{"", "", false}, ColourDepth::ansi_16},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.environment.term << "/" << row.environment.colorterm);
    EXPECT_EQ(choose_colour_depth(row.environment), row.want);
  }
}

TEST(TerminalColour, ShownColourIsWhatTheDepthCanShow) {
  const Rgb colour{100, 150, 200};
  EXPECT_EQ(shown_colour(colour, ColourDepth::direct_24), colour);
  EXPECT_EQ(shown_colour(colour, ColourDepth::indexed_256), rgb_of_256(rgb_to_256(colour)));
  EXPECT_EQ(shown_colour(colour, ColourDepth::ansi_16),
            rgb_of_vga_colour(nearest_vga_colour(colour)));
}

}  // namespace
}  // namespace velra::terminal
