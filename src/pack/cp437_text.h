// SPDX-License-Identifier: GPL-2.0-or-later
// Pack text between code page 437 bytes and UTF-8, both ways, for writers who edit in a modern
// editor. Every one of the 256 codes has exactly one UTF-8 form, so bytes survive a round trip.
// Pure: no I/O, and it knows nothing of lines, files or pipe codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velra::pack {

// The code point that stands for a code in a source file: the glyph the adapter draws (the IBM
// symbols for 1-31 and 127, box lines, blocks, shades, accented letters), U+0000 for 0 and
// U+00A0 for 255, so that neither reads back as a plain blank.
char32_t cp437_code_point(std::uint8_t code);

// The code for a code point: every glyph above, plus the control characters U+0001-U+001F
// and U+007F taken as the same bytes (a tab typed in an editor is byte 9). None for the rest.
[[nodiscard]] std::optional<std::uint8_t> cp437_code_for(char32_t code_point);

std::string cp437_to_utf8(std::string_view cp437);

// Decodes one UTF-8 sequence at `at` into `code_point`: the length read, or 0 when the bytes
// are malformed (cut short, overlong, a surrogate or past U+10FFFF).
[[nodiscard]] std::size_t decode_utf8(std::string_view text, std::size_t at, char32_t& code_point);

// Each character of a UTF-8 text in turn, with its column counted in characters from 1:
// `take(column, code_point)`, or `malformed(column, byte)` for bytes that are no UTF-8, where the
// walk ends. Plain ASCII, nearly all of any article, is passed on without decoding.
template <class Take, class Malformed>
void for_each_character(std::string_view utf8, Take take, Malformed malformed) {
  std::size_t column = 1;
  for (std::size_t at = 0; at < utf8.size(); ++column) {
    const auto byte = static_cast<unsigned char>(utf8[at]);
    if (byte >= 0x20 && byte < 0x7f) {
      take(column, static_cast<char32_t>(byte));
      ++at;
      continue;
    }
    char32_t code_point = 0;
    const std::size_t length = decode_utf8(utf8, at, code_point);
    if (length == 0) {
      malformed(column, byte);
      return;
    }
    take(column, code_point);
    at += length;
  }
}

// "0xC3": a byte as messages name it.
std::string byte_name(unsigned char byte);

// "U+00E9": how messages name a character.
std::string code_point_name(char32_t code_point);

// Why a text has no code page 437 form, and where: `column` counts characters from 1.
struct ConversionError {
  std::size_t column = 0;
  std::string message;
};

// The text's bytes, or the first character that cannot be converted (malformed UTF-8 or a
// character code page 437 lacks).
[[nodiscard]] std::optional<ConversionError> utf8_to_cp437(std::string_view utf8,
                                                           std::string& cp437);

}  // namespace velra::pack
