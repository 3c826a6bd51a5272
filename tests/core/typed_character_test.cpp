// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/typed_character.h"

#include <gtest/gtest.h>

#include <optional>

namespace velra {
namespace {

// Codes come from a character's place in the code page: printable ASCII keeps its value, and other
// characters that have a place give codes from 0x80 up. A symbol whose only place is a control
// code gives no code.
TEST(TypedCharacter, TypedTextGivesCodePage437CodesButNeverControlCodes) {
  struct Case {
    const char* what;
    // A char32_t can also hold 0x110000, one past the last Unicode code point, to check that
    // out-of-range input is refused.
    char32_t typed;
    // No value means the character cannot be typed; this keeps refusal apart from code 0, which is
    // why NUL expects nullopt and not 0.
    std::optional<std::uint8_t> code;
  };
  const Case cases[] = {
      {"a letter", U'a', 'a'},
      {"space", U' ', 0x20},
      {"tilde, the last printable ASCII", U'~', '~'},
      {"u with diaeresis", U'\u00fc', 0x81},
      {"e acute", U'\u00e9', 0x82},
      {"capital N with tilde", U'\u00d1', 0xa5},
      {"sharp s", U'\u00df', 0xe1},
      {"pound sign", U'\u00a3', 0x9c},
      {"no-break space: the code page's own, 255", U'\u00a0', 0xff},
      {"a box line", U'\u2500', 0xc4},
      {"a double box corner", U'\u2554', 0xc9},
      {"full block", U'\u2588', 0xdb},
      {"Greek small pi", U'\u03c0', 0xe3},
      // Symbols the adapter draws at control codes: typing them must not press Enter or Esc.
      {"eighth note, drawn at 13 (Enter)", U'\u266a', std::nullopt},
      {"left arrow, drawn at 27 (Esc)", U'\u2190', std::nullopt},
      {"white smiling face, drawn at 1", U'\u263a', std::nullopt},
      {"bullet, drawn at 7 (the bell)", U'\u2022', std::nullopt},
      {"inverse bullet, drawn at 8 (Backspace)", U'\u25d8', std::nullopt},
      {"house, drawn at 127", U'\u2302', std::nullopt},
      {"pilcrow, drawn at 20", U'\u00b6', std::nullopt},
      {"section sign, drawn at 21", U'\u00a7', std::nullopt},
      // Controls themselves are keys of their own, not text.
      {"NUL", U'\0', std::nullopt},
      {"carriage return", U'\r', std::nullopt},
      {"escape", U'\x1b', std::nullopt},
      {"delete", U'\x7f', std::nullopt},
      {"a C1 control", U'\u0085', std::nullopt},
      // Not in the code page at all.
      {"euro sign", U'\u20ac', std::nullopt},
      {"e with ogonek", U'\u0119', std::nullopt},
      {"an emoji", U'\U0001f600', std::nullopt},
      {"past the last code point", char32_t{0x110000}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The comparison covers both whether there is a code and which one it is, so a refused
    // character fails if any code comes back.
    EXPECT_EQ(typed_cp437_code(c.typed), c.code);
  }
}

}  // namespace
}  // namespace velra
