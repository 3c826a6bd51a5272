// The code page 437 character set as Unicode, both ways, with the glyphs of codes 0-31 and 127
// as the adapter draws them. Pure tables; no I/O.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velra::picture {

char32_t cp437_to_unicode(std::uint8_t code);
// The code that draws `ch`; space is 0x20, not the blank glyphs 0 and 255.
std::optional<std::uint8_t> unicode_to_cp437(char32_t ch);

// Splits UTF-8 into code points; nullopt on a malformed sequence.
std::optional<std::u32string> decode_utf8(std::string_view text);
std::string encode_utf8(char32_t ch);

}  // namespace velra::picture
