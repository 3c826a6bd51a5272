// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/cp437_text.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

#include "core/code_page_437.h"

namespace velra::pack {
namespace {

// Converts text between code page 437 and UTF-8 through three tables that are filled on first use
// and then only read. Going to UTF-8 is a plain index by byte; going back is a binary search over
// pairs sorted by code point, after the UTF-8 has been decoded one character at a time. Faults
// come back as a column and a message, and the first one in the text wins.
struct Tables {
  std::array<char32_t, 256> code_points{};
  std::array<std::string, 256> utf8{};
  std::array<std::pair<char32_t, std::uint8_t>, 256> by_code_point{};  // sorted
};

// Built once from the one code page 437 table. Its two blank glyphs, 0 and 255, get code
// points of their own here (U+0000 and U+00A0) so that no two codes share one.
const Tables& tables() {
  static const Tables built = [] {
    Tables t;
    for (int code = 0; code < 256; ++code) {
      const auto index = static_cast<std::size_t>(code);
      const char32_t code_point = code == 0     ? U'\0'
                                  : code == 255 ? U'\u00A0'
                                                : cp437_to_unicode(static_cast<std::uint8_t>(code));
      t.code_points[index] = code_point;
      t.utf8[index] = encode_utf8(code_point);
      t.by_code_point[index] = {code_point, static_cast<std::uint8_t>(code)};
    }
    // cp437_code_for searches this array by halves and depends on the order; pairs sort by code
    // point first, then by code.
    std::sort(t.by_code_point.begin(), t.by_code_point.end());
    return t;
  }();
  return built;
}

}  // namespace

char32_t cp437_code_point(std::uint8_t code) {
  return tables().code_points[code];
}

std::optional<std::uint8_t> cp437_code_for(char32_t code_point) {
  // The table lists these codes under their drawn glyphs, so a search for a raw control character
  // would miss. U+0000 is left to the table, which has it as code 0.
  if ((code_point >= 0x01 && code_point <= 0x1f) || code_point == 0x7f) {
    return static_cast<std::uint8_t>(code_point);
  }
  const auto& sorted = tables().by_code_point;
  // 0 is the lowest code, so the search cannot step past an entry that has this code point.
  const auto found = std::lower_bound(sorted.begin(), sorted.end(),
                                      std::pair<char32_t, std::uint8_t>{code_point, 0});
  if (found == sorted.end() || found->first != code_point) return std::nullopt;
  return found->second;
}

// By hand, one character at a time, so that a fault is reported at its column.
std::size_t decode_utf8(std::string_view text, std::size_t at, char32_t& code_point) {
  // `at` must lie inside the text, since the first byte is read unchecked. The cast keeps bytes
  // from 0x80 up from turning negative where char is signed.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  char32_t value = 0;
  char32_t smallest = 0;
  if (lead < 0x80) {
    code_point = lead;
    return 1;
  } else if ((lead & 0xe0) == 0xc0) {
    // `smallest` is the least value that needs this many bytes. For 0xC3 0xA9 the lead leaves 3,
    // and 3 << 6 | 0x29 gives 0xE9.
    length = 2, value = lead & 0x1f, smallest = 0x80;
  } else if ((lead & 0xf0) == 0xe0) {
    length = 3, value = lead & 0x0f, smallest = 0x800;
  } else if ((lead & 0xf8) == 0xf0) {
    length = 4, value = lead & 0x07, smallest = 0x10000;
  } else {
    return 0;
  }
  // This comes before the loop so that a sequence cut short by the end of the text is never read
  // past it.
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xc0) != 0x80) return 0;
    value = value << 6 | (byte(i) & 0x3f);
  }
  // 0xC0 0x80 decodes to 0, below 0x80, and is refused as overlong. `code_point` is written only
  // after this test, so a failure leaves it as it was.
  if (value < smallest || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff)) return 0;
  code_point = value;
  return length;
}

std::string code_point_name(char32_t code_point) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code_point));
  return name;
}

std::string cp437_to_utf8(std::string_view cp437) {
  const auto& utf8 = tables().utf8;
  std::string out;
  out.reserve(cp437.size() + cp437.size() / 2);
  for (const char byte : cp437) out += utf8[static_cast<unsigned char>(byte)];
  return out;
}

std::string byte_name(unsigned char byte) {
  char name[8];
  std::snprintf(name, sizeof name, "0x%02X", byte);
  return name;
}

// On a fault `cp437` holds the bytes converted before it, so the result must be checked before
// they are used.
std::optional<ConversionError> utf8_to_cp437(std::string_view utf8, std::string& cp437) {
  cp437.clear();
  cp437.reserve(utf8.size());
  std::optional<ConversionError> fault;
  for_each_character(
      utf8,
      [&](std::size_t column, char32_t code_point) {
        // The walk cannot be stopped from here, so the characters after a fault are passed over to
        // keep the first one.
        if (fault) return;
        if (code_point >= 0x20 && code_point < 0x7f) {
          cp437.push_back(static_cast<char>(code_point));
        } else if (const auto code = cp437_code_for(code_point)) {
          cp437.push_back(static_cast<char>(*code));
        } else {
          fault = ConversionError{column, "\"" + encode_utf8(code_point) + "\" (" +
                                              code_point_name(code_point) +
                                              ") has no code page 437 form"};
        }
      },
      [&](std::size_t column, unsigned char byte) {
        if (!fault) {
          fault = ConversionError{
              column, "malformed UTF-8 (byte " + byte_name(byte) + "): save the file as UTF-8"};
        }
      });
  return fault;
}

}  // namespace velra::pack
