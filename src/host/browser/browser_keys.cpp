// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/browser/browser_keys.h"

#include "machine/key_codes.h"
#include "machine/keyboard_table.h"

namespace velra::browser {

namespace {

// The event keyCodes of the keys the table answers by the key.
namespace dom_key {
constexpr int cancel = 3, backspace = 8, tab = 9, enter = 13, pause = 19, escape = 27;
constexpr int space = 32, page_up = 33, page_down = 34, end = 35, home = 36;
constexpr int left = 37, up = 38, right = 39, down = 40, insert = 45, del = 46;
constexpr int digit_0 = 48, digit_9 = 57, a = 65, c = 67, z = 90, f1 = 112, f10 = 121;
}  // namespace dom_key

std::optional<PcKey> named_key(int key_code) {
  if (key_code >= dom_key::f1 && key_code <= dom_key::f10) {
    return function_key(key_code - dom_key::f1 + 1);
  }
  switch (key_code) {
    case dom_key::enter:
      return PcKey::enter;
    case dom_key::escape:
      return PcKey::escape;
    case dom_key::tab:
      return PcKey::tab;
    case dom_key::backspace:
      return PcKey::backspace;
    case dom_key::up:
      return PcKey::up;
    case dom_key::down:
      return PcKey::down;
    case dom_key::left:
      return PcKey::left;
    case dom_key::right:
      return PcKey::right;
    case dom_key::home:
      return PcKey::home;
    case dom_key::end:
      return PcKey::end;
    case dom_key::page_up:
      return PcKey::page_up;
    case dom_key::page_down:
      return PcKey::page_down;
    case dom_key::insert:
      return PcKey::insert;
    case dom_key::del:
      return PcKey::del;
    default:
      return std::nullopt;
  }
}

// The keys that type a character, by keyCode (Firefox has its own for ; = and -).
std::optional<PcKey> typing_key(int key_code) {
  if (key_code >= dom_key::a && key_code <= dom_key::z) return letter_key(key_code - dom_key::a);
  if (key_code >= dom_key::digit_0 && key_code <= dom_key::digit_9) {
    return digit_key(key_code - dom_key::digit_0);
  }
  switch (key_code) {
    case dom_key::space:
      return PcKey::space;
    case 186:
    case 59:
      return PcKey::semicolon;
    case 187:
    case 61:
      return PcKey::equals;
    case 188:
      return PcKey::comma;
    case 189:
    case 173:
      return PcKey::minus;
    case 190:
      return PcKey::period;
    case 191:
      return PcKey::slash;
    case 192:
      return PcKey::grave;
    case 219:
      return PcKey::left_bracket;
    case 220:
      return PcKey::backslash;
    case 221:
      return PcKey::right_bracket;
    case 222:
      return PcKey::apostrophe;
    default:
      return std::nullopt;
  }
}

std::optional<KeyInput> pressed(PcKey key, Modifiers modifiers) {
  const auto press = key_press_of(key, modifiers);
  if (!press) return std::nullopt;
  return KeyInput{KeyInputKind::key, *press};
}

}  // namespace

std::optional<KeyInput> key_of_key_down(int key_code, char32_t typed, unsigned modifiers) {
  // AltGr types the layout's character, as a DOS keyboard driver's AltGr does; browsers that
  // report it as Ctrl with Alt also say AltGraph.
  const bool alt_graph = (modifiers & modifier::alt_graph) != 0;
  const Modifiers mods{(modifiers & modifier::shift) != 0,
                       !alt_graph && (modifiers & modifier::ctrl) != 0,
                       !alt_graph && (modifiers & modifier::alt) != 0};
  if (mods.ctrl &&
      (key_code == dom_key::c || key_code == dom_key::pause || key_code == dom_key::cancel)) {
    return KeyInput{KeyInputKind::ctrl_break, key_press::ctrl_break};
  }
  if (const auto key = named_key(key_code)) return pressed(*key, mods);
  // A chord with Ctrl or Alt is the firmware's by the key; alone, with Shift or with AltGr
  // the layout's character is what was typed.
  if (mods.ctrl || mods.alt) {
    if (const auto key = typing_key(key_code)) return pressed(*key, mods);
    return std::nullopt;
  }
  if (typed != 0) {
    if (const auto key = typed_key_press(typed)) return KeyInput{KeyInputKind::key, *key};
  }
  return std::nullopt;
}

}  // namespace velra::browser
