// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/code_page_437.h"
#include "picture/psf_font.h"

namespace velra::picture {
namespace {

TEST(Cp437, EveryDrawnCodeComesBackFromItsGlyph) {
  for (int code = 1; code < 255; ++code) {
    SCOPED_TRACE(code);
    const auto back = unicode_to_cp437(cp437_to_unicode(static_cast<std::uint8_t>(code)));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, code);
  }
  EXPECT_EQ(unicode_to_cp437(U'€'), std::nullopt);
}

TEST(Cp437, Utf8RoundTripsAndRejectsCutSequences) {
  const std::u32string text = U"a█▲\u00e9\U0001F600";
  std::string bytes;
  for (const char32_t ch : text) bytes += encode_utf8(ch);
  EXPECT_EQ(decode_utf8(bytes), text);
  EXPECT_EQ(decode_utf8(bytes.substr(0, bytes.size() - 1)), std::nullopt);
  EXPECT_EQ(decode_utf8("\x80"), std::nullopt);
}

TEST(PsfFont, GlyphsAreFoundThroughTheFontsUnicodeTable) {
  // A PSF1 font of 256 one-row glyphs whose glyph n is the byte n; its table puts the full
  // block at glyph 7 and leaves every other glyph without a character.
  std::vector<std::uint8_t> bytes = {0x36, 0x04, 0x02, 1};
  for (int n = 0; n < 256; ++n) bytes.push_back(static_cast<std::uint8_t>(n));
  for (int n = 0; n < 256; ++n) {
    if (n == 7) bytes.insert(bytes.end(), {0x88, 0x25});  // U+2588
    bytes.insert(bytes.end(), {0xff, 0xff});
  }
  const auto font = load_psf_font(bytes);
  ASSERT_TRUE(font.has_value());
  EXPECT_EQ(font->height_px, 1);
  ASSERT_EQ(font->glyphs[219].size(), 1u);
  EXPECT_EQ(font->glyphs[219][0], 7);
  EXPECT_TRUE(font->pixel(219, 5, 0));  // 7 = 0b00000111: the three rightmost pixels
  EXPECT_FALSE(font->pixel(219, 4, 0));
  EXPECT_EQ(load_psf_font(std::vector<std::uint8_t>{1, 2, 3}), std::nullopt);
}

}  // namespace
}  // namespace velra::picture
