// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/typed_character.h"

#include "core/code_page_437.h"

namespace velra {

std::optional<std::uint8_t> typed_cp437_code(char32_t ch) {
  if (ch >= 0x20 && ch < 0x7f) return static_cast<std::uint8_t>(ch);
  if (ch == 0xa0) return std::uint8_t{0xff};
  if (ch < 0xa0) return std::nullopt;
  // Typed text is rare and short; a scan of the upper half is plenty.
  for (int code = 0x80; code < 0xff; ++code) {
    if (cp437_to_unicode(static_cast<std::uint8_t>(code)) == ch) {
      return static_cast<std::uint8_t>(code);
    }
  }
  return std::nullopt;
}

}  // namespace velra
