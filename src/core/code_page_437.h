// SPDX-License-Identifier: GPL-2.0-or-later
// The code page 437 character set as Unicode, the one table every tool and front end uses:
// the glyphs the adapter draws for codes 0-255, symbols for 1-31 and 127 included. Pure.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velra {

// 0 shows as a blank (U+0020) and 255 as a no-break space: both draw nothing.
char32_t cp437_to_unicode(std::uint8_t code);
// The code that draws `ch`; space is 0x20, never the blank glyphs 0 and 255.
std::optional<std::uint8_t> unicode_to_cp437(char32_t ch);

// Splits UTF-8 into code points; nullopt on a malformed sequence.
std::optional<std::u32string> decode_utf8(std::string_view text);
std::string encode_utf8(char32_t ch);

}  // namespace velra
