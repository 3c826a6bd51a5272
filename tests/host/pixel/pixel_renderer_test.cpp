// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/pixel/pixel_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "host/pixel/png_image.h"

namespace velra::pixel {
namespace {

using Rgba = std::array<std::uint8_t, 4>;

Rgba rgba_of(DacEntry entry) {
  return {dac_level_8(entry.r6), dac_level_8(entry.g6), dac_level_8(entry.b6), 255};
}

// One text screen with a single cell set at the top left.
struct OneCell {
  std::unique_ptr<VgaDisplay> display = std::make_unique<VgaDisplay>();
  PixelImage image;

  void draw(std::uint8_t ch, std::uint8_t attr, bool blink_on = true) {
    display->cell(0, 0) = Cell{ch, attr};
    render_display(*display, BlinkPhase{blink_on, false}, image);  // the cursor is tested apart
  }
  Rgba colour(int text_colour) const { return rgba_of(display->text_colour(text_colour)); }
};

TEST(DacLevel, EveryLevelIsRoundedOntoTheEightBitScale) {
  for (int v = 0; v < 64; ++v) {
    SCOPED_TRACE(v);
    EXPECT_EQ(dac_level_8(static_cast<std::uint8_t>(v)), std::lround(v * 255.0 / 63.0));
  }
  EXPECT_EQ(dac_level_8(0x15), 0x55);
  EXPECT_EQ(dac_level_8(0x2a), 0xaa);
  EXPECT_EQ(dac_level_8(0x40 | 0x3f), 0xff);  // only 6 bits reach the converter
}

TEST(PixelRenderer, TextIs720By400AndGraphics640By400) {
  auto display = std::make_unique<VgaDisplay>();
  PixelImage image;
  render_display(*display, BlinkPhase{true, false}, image);
  EXPECT_EQ(image.width_px, 720);
  EXPECT_EQ(image.height_px, 400);
  EXPECT_EQ(image.rgba.size(), 720u * 400u * 4u);
  display->set_video_mode(video_mode::graphics_320x200);
  render_display(*display, BlinkPhase{true, false}, image);
  EXPECT_EQ(image.width_px, 640);
  EXPECT_EQ(image.height_px, 400);
  EXPECT_EQ(image.rgba.size(), 640u * 400u * 4u);
}

TEST(PixelRenderer, GlyphPixelsAreTheFontsBitsInForegroundAndBackground) {
  OneCell screen;
  screen.draw('A', 0x1e);  // yellow on blue
  const GlyphRows& glyph = vga_font()['A'];
  int lit = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool on = (glyph[y] >> (7 - x)) & 1;
      lit += on;
      ASSERT_EQ(screen.image.at(x, y), screen.colour(on ? 14 : 1)) << x << "," << y;
    }
  }
  EXPECT_GT(lit, 10);  // the font is there, not blank
}

TEST(PixelRenderer, NinthColumnRepeatsTheEighthOnlyForCodesC0ToDF) {
  struct Case {
    std::uint8_t code;
    bool repeats;
  };
  const Case cases[] = {{0xb3, false}, {0xbf, false}, {0xc0, true},  {0xc4, true},
                        {0xc5, true},  {0xcd, true},  {0xdb, true},  {0xdf, true},
                        {0xe0, false}, {0xfe, false}, {0x5f, false}, {0xb0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.code));
    EXPECT_EQ(ninth_column_repeats(c.code), c.repeats);
  }
  // Every code: column 8 is column 7 where the rule repeats it, else background.
  OneCell screen;
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    screen.draw(static_cast<std::uint8_t>(code), 0x0f);
    for (int y = 0; y < 16; ++y) {
      const Rgba expected = ninth_column_repeats(static_cast<std::uint8_t>(code))
                                ? screen.image.at(7, y)
                                : screen.colour(0);
      ASSERT_EQ(screen.image.at(8, y), expected) << "row " << y;
    }
  }
  // The horizontal line really reaches across: some row of its 9th column is lit.
  screen.draw(0xc4, 0x0f);
  bool joined = false;
  for (int y = 0; y < 16; ++y) joined |= screen.image.at(8, y) == screen.colour(15);
  EXPECT_TRUE(joined);
}

TEST(PixelRenderer, TextColoursGoThroughTheAttributePaletteToTheDac) {
  OneCell screen;
  // Brown (6) is DAC entry 20, light grey 7 is 7, white 15 is 63.
  screen.display->write_dac(20, 1, 2, 3);
  screen.display->write_dac(0, 10, 20, 30);
  screen.draw(0xdb, 0x06);  // full block: every pixel foreground
  EXPECT_EQ(screen.image.at(3, 3), (Rgba{4, 8, 12, 255}));
  // Background 0 is entry 0, and outside the glyph too.
  EXPECT_EQ(screen.image.at(100, 100), (Rgba{40, 81, 121, 255}));
  // A DAC change shows in the next picture.
  screen.display->write_dac(20, 63, 0, 0);
  screen.draw(0xdb, 0x06);
  EXPECT_EQ(screen.image.at(3, 3), (Rgba{255, 0, 0, 255}));
}

TEST(PixelRenderer, BlinkHidesTheForegroundInTheOffPhaseOnlyWhileBlinkingIsOn) {
  OneCell screen;
  const Rgba white = screen.colour(15), blue = screen.colour(1), light_blue = screen.colour(9);
  screen.draw(0xdb, 0x9f, true);  // blink, background 1, white
  EXPECT_EQ(screen.image.at(2, 2), white);
  screen.draw(0xdb, 0x9f, false);
  EXPECT_EQ(screen.image.at(2, 2), blue);
  EXPECT_EQ(screen.image.at(8, 2), blue);
  // Without bit 7 nothing blinks.
  screen.draw(0xdb, 0x1f, false);
  EXPECT_EQ(screen.image.at(2, 2), white);
  // Blinking off: bit 7 is a bright background, and the phase does not matter.
  screen.display->set_blink(false);
  screen.draw(' ', 0x9f, false);
  EXPECT_EQ(screen.image.at(2, 2), light_blue);
  screen.draw(0xdb, 0x9f, false);
  EXPECT_EQ(screen.image.at(2, 2), white);
}

TEST(PixelRenderer, BlinkPhaseIsSixteenRetracesOnThenSixteenOff) {
  for (std::uint64_t retrace = 0; retrace < 96; ++retrace) {
    SCOPED_TRACE(retrace);
    EXPECT_EQ(blink_visible(retrace), retrace % 32 < 16);
  }
}

TEST(PixelRenderer, TheCursorCoversItsScanLinesInTheCellsForegroundInItsOnPhase) {
  auto display = std::make_unique<VgaDisplay>();
  display->write_dac(0, 10, 20, 30);
  display->cell(2, 3) = Cell{'A', 0x4e};  // yellow on red
  display->set_cursor_cell(2 * 80 + 3);
  const Rgba yellow = rgba_of(display->text_colour(14));
  const Rgba red = rgba_of(display->text_colour(4));
  PixelImage on, off;
  render_display(*display, BlinkPhase{true, true}, on);
  render_display(*display, BlinkPhase{true, false}, off);
  const int left = 3 * 9, top = 2 * 16;
  for (int x = left; x < left + 9; ++x) {
    SCOPED_TRACE(x);
    // Mode 3's underline: lines 13 and 14, all nine columns, in the foreground.
    EXPECT_EQ(on.at(x, top + 13), yellow);
    EXPECT_EQ(on.at(x, top + 14), yellow);
    EXPECT_EQ(off.at(x, top + 13), red);  // the glyph 'A' leaves these lines blank
    EXPECT_EQ(on.at(x, top + 15), off.at(x, top + 15));
    EXPECT_EQ(on.at(x, top + 12), off.at(x, top + 12));
  }
  int differing = 0;
  for (int y = 0; y < on.height_px; ++y)
    for (int x = 0; x < on.width_px; ++x) differing += on.at(x, y) == off.at(x, y) ? 0 : 1;
  EXPECT_EQ(differing, 2 * 9);
  // Bit 5 of the start line hides it in either phase.
  display->set_cursor_shape(0x2607);
  render_display(*display, BlinkPhase{true, true}, on);
  EXPECT_TRUE(on.rgba == off.rgba);
  // A blinking character in its off phase still has the cursor in its own foreground.
  display->set_cursor_shape(0x0007);
  display->cell(2, 3) = Cell{' ', 0xce};
  render_display(*display, BlinkPhase{false, true}, on);
  EXPECT_EQ(on.at(left, top), yellow);
  EXPECT_EQ(on.at(left + 8, top + 15), yellow);
}

TEST(PixelRenderer, TheCursorFollowsTheDisplayStart) {
  auto display = std::make_unique<VgaDisplay>();
  display->set_cursor_cell(26 * 80);  // row 26 of memory
  display->set_display_start(25);
  PixelImage image;
  render_display(*display, BlinkPhase{true, true}, image);
  const Rgba grey = rgba_of(display->text_colour(7));
  EXPECT_EQ(image.at(0, 16 + 13), grey);  // shown on the second row
  EXPECT_NE(image.at(0, 13), grey);
}

TEST(PixelRenderer, ShowsTheRowsFromTheDisplayStart) {
  OneCell screen;
  screen.display->cell(25, 0) = Cell{0xdb, 0x0c};
  screen.display->set_display_start(25);
  render_display(*screen.display, BlinkPhase{true, false}, screen.image);
  EXPECT_EQ(screen.image.at(0, 0), screen.colour(12));
}

TEST(PixelRenderer, GraphicsPixelsAreDoubledThroughTheDac) {
  auto display = std::make_unique<VgaDisplay>();
  display->set_video_mode(video_mode::graphics_320x200);
  display->write_dac(77, 63, 32, 1);
  display->pixel(319, 199) = 77;
  display->pixel(0, 0) = 77;
  PixelImage image;
  render_display(*display, BlinkPhase{true, false}, image);
  const Rgba colour = {255, 130, 4, 255};
  for (const auto& [x, y] :
       {std::pair{638, 398}, {639, 398}, {638, 399}, {639, 399}, {0, 0}, {1, 1}}) {
    SCOPED_TRACE(testing::Message() << x << "," << y);
    EXPECT_EQ(image.at(x, y), colour);
  }
  EXPECT_EQ(image.at(2, 0), rgba_of(display->read_dac(0)));
  EXPECT_EQ(image.at(637, 399), rgba_of(display->read_dac(0)));
}

TEST(PngImage, RoundTripsEveryPixelAndRefusesWhatIsNotAPng) {
  auto display = std::make_unique<VgaDisplay>();
  for (int i = 0; i < 2000; ++i) {
    display->cell(static_cast<std::size_t>(i)) =
        Cell{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 7)};
  }
  PixelImage image;
  render_display(*display, BlinkPhase{true, false}, image);
  const auto bytes = encode_png(image);
  ASSERT_FALSE(bytes.empty());
  const auto back = decode_png(bytes);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->width_px, 720);
  EXPECT_EQ(back->height_px, 400);
  EXPECT_TRUE(back->rgba == image.rgba);
  EXPECT_FALSE(decode_png(std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', 1, 2, 3}).has_value());
}

}  // namespace
}  // namespace velra::pixel
