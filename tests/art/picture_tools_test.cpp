#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "picture/cp437.h"
#include "picture/png_writer.h"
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

TEST(PngWriter, WritesTheSignatureChunksAndTheirChecksums) {
  RgbImage image(2, 1);
  image.set(1, 0, 255, 0, 0);
  const auto png = encode_png(image);
  const std::vector<std::uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  ASSERT_GT(png.size(), 20u);
  EXPECT_EQ(std::vector<std::uint8_t>(png.begin(), png.begin() + 8), signature);
  // Every PNG ends with the same empty IEND chunk and its CRC.
  const std::vector<std::uint8_t> iend = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};
  EXPECT_EQ(std::vector<std::uint8_t>(png.end() - 12, png.end()), iend);
  // IHDR first: 2 x 1 pixels, 8-bit RGB.
  const std::vector<std::uint8_t> ihdr = {0, 0, 0, 13, 'I', 'H', 'D', 'R', 0,
                                          0, 0, 2, 0,  0,   0,   1,   8,   2};
  EXPECT_EQ(std::vector<std::uint8_t>(png.begin() + 8, png.begin() + 26), ihdr);
}

}  // namespace
}  // namespace velra::picture
