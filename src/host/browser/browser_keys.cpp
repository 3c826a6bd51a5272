// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/browser/browser_keys.h"

#include "core/typed_character.h"
#include "machine/key_codes.h"
#include "machine/named_keys.h"

namespace velra::browser {

namespace {

// The event keyCodes of the keys that have no character.
namespace dom_key {
constexpr int cancel = 3, backspace = 8, tab = 9, enter = 13, pause = 19, escape = 27;
constexpr int page_up = 33, page_down = 34, end = 35, home = 36;
constexpr int left = 37, up = 38, right = 39, down = 40, insert = 45, del = 46;
constexpr int a = 65, c = 67, z = 90, f1 = 112, f10 = 121;
}  // namespace dom_key

BrowserKey whole(KeyPress key) {
  return {false, key};
}

std::optional<NamedKey> named_key(int key_code) {
  if (key_code >= dom_key::f1 && key_code <= dom_key::f10) {
    return named_function_key(key_code - dom_key::f1 + 1);
  }
  switch (key_code) {
    case dom_key::enter:
      return NamedKey::enter;
    case dom_key::escape:
      return NamedKey::escape;
    case dom_key::tab:
      return NamedKey::tab;
    case dom_key::backspace:
      return NamedKey::backspace;
    case dom_key::up:
      return NamedKey::up;
    case dom_key::down:
      return NamedKey::down;
    case dom_key::left:
      return NamedKey::left;
    case dom_key::right:
      return NamedKey::right;
    case dom_key::home:
      return NamedKey::home;
    case dom_key::end:
      return NamedKey::end;
    case dom_key::page_up:
      return NamedKey::page_up;
    case dom_key::page_down:
      return NamedKey::page_down;
    case dom_key::insert:
      return NamedKey::insert;
    case dom_key::del:
      return NamedKey::del;
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<BrowserKey> key_of_key_down(int key_code, char32_t typed, unsigned modifiers) {
  const bool ctrl = (modifiers & modifier::ctrl) != 0;
  const bool alt = (modifiers & modifier::alt) != 0;
  const bool shift = (modifiers & modifier::shift) != 0;
  if (ctrl &&
      (key_code == dom_key::c || key_code == dom_key::pause || key_code == dom_key::cancel)) {
    return BrowserKey{true, {}};
  }
  // Ctrl with Alt is AltGr on many layouts: that types a character, not a control code.
  if (ctrl && !alt && key_code >= dom_key::a && key_code <= dom_key::z) {
    return whole(key_press::ctrl_letter(static_cast<std::size_t>(key_code - dom_key::a)));
  }
  if (const auto key = named_key(key_code)) return whole(key_press_of(*key, shift));
  if (typed != 0 && !(ctrl && !alt)) {
    if (const auto code = typed_cp437_code(typed)) return whole({*code, 0});
  }
  return std::nullopt;
}

}  // namespace velra::browser
