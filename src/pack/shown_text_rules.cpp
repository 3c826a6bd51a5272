// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/shown_text_rules.h"

#include <cstdint>
#include <string>

#include "pack/cp437_text.h"

namespace velra::pack {

namespace {

constexpr std::uint8_t bell = 7;
constexpr std::uint8_t backspace = 8;
constexpr std::uint8_t tab = 9;
constexpr std::uint8_t line_feed = 10;

// "U+00E9 "é"", the character itself left out when it shows nothing or turns text around
// on a terminal (spaces, joiners, direction marks).
std::string utf8_character_words(std::string_view sequence) {
  char32_t code_point = 0;
  // The sequence is one whole character, measured so before: its length is known already.
  (void)decode_utf8(sequence, 0, code_point);
  std::string words = code_point_name(code_point);
  const bool invisible = code_point == 0xa0 || code_point == 0xad ||
                         (code_point >= 0x2000 && code_point <= 0x200f) ||
                         (code_point >= 0x2028 && code_point <= 0x202f) ||
                         (code_point >= 0x205f && code_point <= 0x206f);
  if (!invisible) {
    words += " \"";
    words += sequence;
    words += '"';
  }
  return words;
}

// Nearly every line is plain text: one test the compiler turns into vector compares finds the
// few that need looking at byte by byte.
bool has_control_or_utf8_lead(std::string_view text) {
  unsigned char found = 0;
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    found |= static_cast<unsigned char>(byte < 0x20 || byte >= 0xc2);
  }
  return found != 0;
}

}  // namespace

std::size_t utf8_lookalike_length(std::string_view text, std::size_t at) {
  if (at >= text.size()) return 0;
  char32_t code_point = 0;
  const std::size_t length = decode_utf8(text, at, code_point);
  if (length < 2) return 0;
  // The letters and signs of Latin-1; dashes, quotes, the euro sign, arrows, box drawing;
  // the byte order mark; emoji and the rest beyond the first plane.
  const bool taken = (code_point >= 0xa0 && code_point <= 0xff) ||
                     (code_point >= 0x2000 && code_point <= 0x2fff) || code_point == 0xfeff ||
                     code_point >= 0x10000;
  return taken ? length : 0;
}

void check_shown_bytes(const PackLine& line, std::string_view shown, FileDiagnostics& out) {
  if (!has_control_or_utf8_lead(shown)) return;
  std::size_t utf8_first = std::string_view::npos;
  std::size_t utf8_length = 0;
  std::size_t utf8_count = 0;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(shown[i]);
    if (byte < 0x20) {
      switch (byte) {
        case bell:
          out.add(line.position_of(i), Severity::warning, "control-char",
                  "byte 7 (bell): velra beeps here and shows nothing");
          break;
        case backspace:
          out.add(line.position_of(i), Severity::error, "control-char",
                  "byte 8 (backspace): velra steps back and writes the next character over the "
                  "one before");
          break;
        case tab:
          out.add(line.position_of(i), Severity::warning, "tab",
                  "tab: velra shows it as the glyph \"○\" in one column, not as spacing");
          break;
        case line_feed:
          out.add(line.position_of(i), Severity::error, "lone-lf",
                  "LF without CR before it: velra does not end the line here; the screen moves "
                  "down a row and the rest of the line is written there");
          break;
        default:
          break;
      }
      continue;
    }
    if (byte < 0xc2) continue;
    const std::size_t length = utf8_lookalike_length(shown, i);
    if (length == 0) continue;
    if (utf8_count++ == 0) {
      utf8_first = i;
      utf8_length = length;
    }
    i += length - 1;
  }
  if (utf8_count > 0) {
    const std::string_view sequence = shown.substr(utf8_first, utf8_length);
    const bool bom = sequence == "\xef\xbb\xbf";
    std::string message = bom ? "a UTF-8 byte order mark"
                              : "bytes that look like UTF-8 for " + utf8_character_words(sequence);
    message += ": velra shows them as " + std::to_string(utf8_length) + " code page 437 glyphs " +
               quoted(sequence);
    if (utf8_count > 1) {
      message += " (" + std::to_string(utf8_count) + " such sequences on this line)";
    }
    message += "; the pack files are code page 437";
    out.add(line.position_of(utf8_first), Severity::warning, "utf8-lookalike", std::move(message));
  }
}

}  // namespace velra::pack
