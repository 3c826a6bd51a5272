// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/structural_characters.h"

#include <array>
#include <vector>

#include "core/code_page_437.h"
#include "pack/cp437_text.h"

namespace velra::pack {
namespace {

// Looks up characters that cannot be typed as they are and words the message and hint for them.
// The fixed rows and the generated control-character rows are joined into one table on first use,
// which both the listing and the lookup read. The two text functions only join the phrases of the
// entry they are given, so those phrases must read as parts of a sentence.
constexpr std::string_view rings = "which velra's console rings as the bell and does not draw";
constexpr std::string_view steps_back =
    "a backspace to velra's console: it steps back a column and the next character is written "
    "over the one before";
constexpr std::string_view feeds =
    "a line feed to velra's console: it moves down a row and writes the rest of the line there";
constexpr std::string_view returns =
    "a carriage return, where velra ends the line: the rest becomes a line of its own";
constexpr std::string_view ends_data =
    "the end of the data for velra (Ctrl-Z): it reads nothing after it, neither the rest of the "
    "article nor any article after it";

// Several code points can share a byte: U+266A and a typed carriage return are both 13, so rows
// are told apart by the typed character, not the byte.
constexpr std::array<StructuralCharacter, 8> acted_on = {{
    {U'\u2022', 7, "\"\u2022\"", rings, "\"\u2219\" (U+2219), \"\u00b7\" (U+00B7) or \"*\""},
    {U'\u25d8', 8, "\"\u25d8\"", steps_back, "\"\u25a0\" (U+25A0) or \"\u2588\" (U+2588)"},
    {U'\u25d9', 10, "\"\u25d9\"", feeds, "\"\u25cb\" (U+25CB) or \"O\""},
    {U'\u266a', 13, "\"\u266a\"", returns, "\"\u266b\" (U+266B)"},
    {U'\u2192', 26, "\"\u2192\"", ends_data, "\"\u25ba\" (U+25BA) or \">\""},
    {U'\t', 9, "a tab", "drawn by velra as the glyph \"\u25cb\" in one column, not as spacing",
     "blanks"},
    {U'\r', 13, "a carriage return", returns, "a line end of its own (LF or CR LF)"},
    {U'\x1a', 26, "a Ctrl-Z", ends_data, "nothing: leave it out"},
}};

// The other control characters: the adapter draws their bytes as IBM symbols, which is what a
// writer means by typing the symbol itself.
const std::vector<StructuralCharacter>& table() {
  static const std::vector<StructuralCharacter> built = [] {
    // Entries hold only views of their text, so these strings must outlive the lambda. A fixed
    // array also never moves them, as a growing vector could. Codes 1 to 31 and 127, less the six
    // skipped, use 26 of the 34 places.
    static std::array<std::string, 34> look_alikes;
    std::vector<StructuralCharacter> all(acted_on.begin(), acted_on.end());
    std::size_t n = 0;
    // U+0000 stays byte 0, which the adapter draws blank, as unpack writes it.
    for (char32_t code = 1; code <= 0x7f; ++code) {
      // Jumps over the printable range; after 0x7f the increment gives 0x80 and the loop ends.
      if (code == 0x20) code = 0x7f;
      // 9, 13 and 26 already have rows above; 7, 8 and 10 get none, so a lookup of a typed line
      // feed finds nothing.
      if (code == 7 || code == 8 || code == 9 || code == 10 || code == 13 || code == 26) continue;
      const char32_t glyph = cp437_code_point(static_cast<std::uint8_t>(code));
      std::string& look = look_alikes[n++];
      look = "\"" + encode_utf8(glyph) + "\" (" + code_point_name(glyph) +
             "), the glyph it shows, if that is meant";
      all.push_back({code, static_cast<std::uint8_t>(code), "a control character",
                     "drawn by velra as an IBM symbol, not acted on", look});
    }
    return all;
  }();
  return built;
}

}  // namespace

std::span<const StructuralCharacter> structural_characters() {
  return table();
}

std::optional<StructuralCharacter> structural_character(char32_t code_point) {
  for (const StructuralCharacter& entry : table()) {
    // The returned copy stays usable because its views point to static storage.
    if (entry.typed == code_point) return entry;
  }
  return std::nullopt;
}

std::string structural_message(const StructuralCharacter& character) {
  std::string text(character.name);
  // to_string widens the byte to an integer, so 13 prints as digits, not as a character.
  text += " (" + code_point_name(character.typed) + ") is byte " + std::to_string(character.byte) +
          " in code page 437, ";
  text += character.does;
  return text;
}

// For a tab this gives "type blanks instead".
std::string structural_hint(const StructuralCharacter& character) {
  return "type " + std::string(character.look_alike) + " instead";
}

}  // namespace velra::pack
