#include "pack/shown_text_rules.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace velra::pack {

namespace {

constexpr std::uint8_t bell = 7;
constexpr std::uint8_t backspace = 8;
constexpr std::uint8_t tab = 9;
constexpr std::uint8_t line_feed = 10;

bool is_continuation(std::uint8_t byte) {
  return byte >= 0x80 && byte <= 0xbf;
}

// "U+00E9 "é"", the character itself left out when it shows nothing or turns text around
// on a terminal (spaces, joiners, direction marks).
std::string utf8_character_words(std::string_view sequence) {
  const auto byte = [&](std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(sequence[i]));
  };
  std::uint32_t code_point = 0;
  if (sequence.size() == 2) code_point = ((byte(0) & 0x1f) << 6) | (byte(1) & 0x3f);
  if (sequence.size() == 3) {
    code_point = ((byte(0) & 0x0f) << 12) | ((byte(1) & 0x3f) << 6) | (byte(2) & 0x3f);
  }
  if (sequence.size() == 4) {
    code_point = ((byte(0) & 0x07) << 18) | ((byte(1) & 0x3f) << 12) | ((byte(2) & 0x3f) << 6) |
                 (byte(3) & 0x3f);
  }
  char hex[16];
  std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(code_point));
  std::string words = hex;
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

}  // namespace

std::size_t utf8_lookalike_length(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) {
    return at + i < text.size() ? static_cast<std::uint8_t>(text[at + i]) : std::uint8_t{0};
  };
  const std::uint8_t lead = byte(0);
  // U+00A0-U+00FF: the letters and signs of Latin-1.
  if (lead == 0xc2) return byte(1) >= 0xa0 && byte(1) <= 0xbf ? 2 : 0;
  if (lead == 0xc3) return is_continuation(byte(1)) ? 2 : 0;
  // U+2000-U+2FFF: dashes, quotes, the euro sign, arrows, box drawing; and the byte order mark.
  if (lead == 0xe2) return is_continuation(byte(1)) && is_continuation(byte(2)) ? 3 : 0;
  if (lead == 0xef) return byte(1) == 0xbb && byte(2) == 0xbf ? 3 : 0;
  // Four-byte forms: emoji and the rest beyond the first plane.
  if (lead >= 0xf0 && lead <= 0xf4) {
    const bool second_ok = lead == 0xf0   ? byte(1) >= 0x90 && byte(1) <= 0xbf
                           : lead == 0xf4 ? byte(1) >= 0x80 && byte(1) <= 0x8f
                                          : is_continuation(byte(1));
    return second_ok && is_continuation(byte(2)) && is_continuation(byte(3)) ? 4 : 0;
  }
  return 0;
}

void check_shown_bytes(const PackLine& line, std::string_view shown, FileDiagnostics& out) {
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
