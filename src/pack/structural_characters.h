// SPDX-License-Identifier: GPL-2.0-or-later
// Characters a writer may type that velra would not draw as typed: their code page 437 byte is
// one the data file's reader or the console acts on (a line end, the end of the data, the bell,
// a backspace, a line feed), or a control character that the adapter draws as an IBM symbol.
// build refuses them where they were typed, with a look-alike that does show.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velra::pack {

struct StructuralCharacter {
  char32_t typed;
  std::uint8_t byte;
  std::string_view name;        // how a message names it: "\"→\"" or "a tab"
  std::string_view does;        // what velra does with the byte
  std::string_view look_alike;  // what to type instead
};

// Every glyph whose byte velra acts on, and the control characters that do not act as typed;
// the bell and backspace typed as themselves (U+0007, U+0008) are not here: velra rings and
// steps back for them as the writer asked.
std::span<const StructuralCharacter> structural_characters();

// The entry for a code point, none when velra draws it as typed.
std::optional<StructuralCharacter> structural_character(char32_t code_point);

// "\"→\" (U+2192) is byte 26 in code page 437, ...": the message for one.
std::string structural_message(const StructuralCharacter& character);
std::string structural_hint(const StructuralCharacter& character);

}  // namespace velra::pack
