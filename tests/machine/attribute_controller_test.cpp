// SPDX-License-Identifier: GPL-2.0-or-later
#include "machine/attribute_controller.h"

#include <gtest/gtest.h>

#include <string>

namespace velra {
namespace {

// Tries all 256 attributes in each blink state against plain arithmetic, then checks the default
// palette from colours to DAC entries. Bit 7 has two uses, a bright background with blinking off
// and a blinking character with it on, so the background, hidden and cell_blinks results must
// follow the same switch.
TEST(AttributeController, EveryAttributeInEveryBlinkStateAgainstItsBits) {
  for (int attribute = 0; attribute < 256; ++attribute) {
    for (const bool blink_enabled : {false, true}) {
      for (const bool blink_shown : {false, true}) {
        SCOPED_TRACE(std::to_string(attribute) + (blink_enabled ? " blink on" : " blink off") +
                     (blink_shown ? ", shown phase" : ", hidden phase"));
        const bool bit_7 = attribute >= 128;
        const CellColours colours =
            cell_colours(static_cast<std::uint8_t>(attribute), blink_enabled, blink_shown);
        EXPECT_EQ(colours.foreground, attribute % 16);
        // For 158, 158 / 16 = 9 and 9 % 8 = 1 is the background with blinking on; with it off, bit
        // 7 adds 8 and gives 9.
        EXPECT_EQ(colours.background, (attribute / 16) % 8 + (bit_7 && !blink_enabled ? 8 : 0));
        EXPECT_EQ(colours.hidden, bit_7 && blink_enabled && !blink_shown);
        EXPECT_EQ(colours.shown_foreground(),
                  colours.hidden ? colours.background : colours.foreground);
        EXPECT_EQ(cell_blinks(static_cast<std::uint8_t>(attribute), blink_enabled),
                  bit_7 && blink_enabled);
      }
    }
  }
}

TEST(AttributeController, DefaultPaletteGivesBrownAndTheBrightColoursTheirDacEntries) {
  EXPECT_EQ(default_attribute_palette[6], 20);  // brown, not dark yellow
  for (int colour = 0; colour < 8; ++colour) {
    SCOPED_TRACE(colour);
    if (colour != 6) {
      EXPECT_EQ(default_attribute_palette[colour], colour);
    }
    // Colour 6 is an exception in the lower half only: entry 14 is 62, in line with its
    // neighbours.
    EXPECT_EQ(default_attribute_palette[colour + 8], 56 + colour);
  }
}

}  // namespace
}  // namespace velra
