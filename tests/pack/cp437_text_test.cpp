// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/cp437_text.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace velra::pack {
namespace {

TEST(Cp437Text, EveryCodeComesBackFromItsUtf8Form) {
  std::set<char32_t> code_points;
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const std::string byte(1, static_cast<char>(code));
    // Built with a length, so that code 0 is a string of one byte; from a C string it would be
    // empty.
    std::string back;
    // The result holds a fault when conversion fails, so false means success.
    EXPECT_FALSE(utf8_to_cp437(cp437_to_utf8(byte), back));
    EXPECT_EQ(back, byte);
    code_points.insert(cp437_code_point(static_cast<std::uint8_t>(code)));
  }
  // A set drops duplicates, so 256 entries prove that no two codes map to the same character,
  // which the way back depends on.
  EXPECT_EQ(code_points.size(), 256u) << "two codes share a code point";
}

TEST(Cp437Text, GlyphsAreTheAdaptersCharacters) {
  const struct {
    int code;
    char32_t code_point;
  } cases[] = {
      {0x00, 0x0000}, {0x01, 0x263A}, {0x09, 0x25CB}, {0x0D, 0x266A}, {0x1A, 0x2192},
      {0x41, 0x0041}, {0x7C, 0x007C}, {0x7F, 0x2302}, {0x82, 0x00E9}, {0x9E, 0x20A7},
      {0xB0, 0x2591}, {0xB2, 0x2593}, {0xC4, 0x2500}, {0xC9, 0x2554}, {0xCD, 0x2550},
      {0xDB, 0x2588}, {0xDF, 0x2580}, {0xE1, 0x00DF}, {0xFA, 0x00B7}, {0xFE, 0x25A0},
      {0xFF, 0x00A0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(cp437_code_point(static_cast<std::uint8_t>(c.code)), c.code_point);
  }
}

TEST(Cp437Text, TypedControlCharactersAreTheirOwnBytes) {
  std::string out;
  // Byte 0x09 is reached from two characters: a typed tab, as here, and U+25CB, the glyph the
  // adapter draws for it.
  EXPECT_FALSE(utf8_to_cp437("a\tb\x7f", out));
  EXPECT_EQ(out,
            "a\x09"
            "b\x7f");
}

TEST(Cp437Text, TextConvertsBothWays) {
  const std::string utf8 = "╔═╗ café ░▒▓█ →½";
  std::string cp437;
  ASSERT_FALSE(utf8_to_cp437(utf8, cp437));
  EXPECT_EQ(cp437, "\xC9\xCD\xBB caf\x82 \xB0\xB1\xB2\xDB \x1A\xAB");
  EXPECT_EQ(cp437_to_utf8(cp437), utf8);
}

TEST(Cp437Text, FaultsGiveTheCharacterColumn) {
  const struct {
    const char* utf8;
    std::size_t column;
    // Columns count from 1 and point at the character that fails: in the first case a is 1, b is 2
    // and the euro sign 3. For a cut-short sequence it is the column of its lead byte, so "x\xC3("
    // gives 2.
    const char* says;
  } cases[] = {
      {"ab€c", 3, "U+20AC"},                 // no code page 437 form
      {"é✓", 2, "U+2713"},                   // column counts characters, not bytes
      {"x\xC3(", 2, "malformed"},            // cut-short sequence
      {"\xC0\xAF", 1, "malformed"},          // overlong slash
      {"ok\xED\xA0\x80", 3, "malformed"},    // a surrogate
      {"\xF4\x90\x80\x80", 1, "malformed"},  // past U+10FFFF
      {"\xFF", 1, "malformed"},              // a code page 437 byte in a file saved the old way
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    std::string out;
    const auto fault = utf8_to_cp437(c.utf8, out);
    // An ASSERT, since the lines below read through the fault.
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->column, c.column);
    EXPECT_NE(fault->message.find(c.says), std::string::npos) << fault->message;
  }
}

}  // namespace
}  // namespace velra::pack
