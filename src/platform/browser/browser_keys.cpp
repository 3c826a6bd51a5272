/*
 * Turns a browser's key-down event into the key press the program reads, or into a break request.
 * The tests run in a fixed order and the first match wins: break, Ctrl with a letter, function
 * keys, keys with a fixed code, cursor keys, and last the typed character. A key that matches none
 * gives nothing. No state is kept between events.
 */
#include "platform/browser/browser_keys.h"

#include "core/typed_character.h"
#include "platform/key_codes.h"

namespace velra::browser {

namespace {

// The event keyCodes of the keys that have no character.
namespace dom_key {
constexpr int cancel = 3, backspace = 8, tab = 9, enter = 13, pause = 19, escape = 27;
constexpr int page_up = 33, page_down = 34, end = 35, home = 36;
constexpr int left = 37, up = 38, right = 39, down = 40, insert = 45, del = 46;
constexpr int a = 65, c = 67, z = 90, f1 = 112, f10 = 121;
}  // namespace dom_key

// Character code 0 tells the reader that the scan code names the key.
BrowserKey two_part(std::uint8_t scan) {
  return {false, {0, scan}};
}

BrowserKey whole(KeyPress key) {
  return {false, key};
}

std::optional<std::uint8_t> cursor_scan(int key_code) {
  switch (key_code) {
    case dom_key::up:
      return scan_code::up;
    case dom_key::down:
      return scan_code::down;
    case dom_key::left:
      return scan_code::left;
    case dom_key::right:
      return scan_code::right;
    case dom_key::home:
      return scan_code::home;
    case dom_key::end:
      return scan_code::end;
    case dom_key::page_up:
      return scan_code::page_up;
    case dom_key::page_down:
      return scan_code::page_down;
    case dom_key::insert:
      return scan_code::insert;
    case dom_key::del:
      return scan_code::del;
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<BrowserKey> key_of_key_down(int key_code, char32_t typed, unsigned modifiers) {
  const bool ctrl = (modifiers & modifier::ctrl) != 0;
  const bool alt = (modifiers & modifier::alt) != 0;
  const bool shift = (modifiers & modifier::shift) != 0;
  // Must come before the letter range, where Ctrl-C would become the plain control code 67 - 65 +
  // 1 = 3.
  if (ctrl &&
      (key_code == dom_key::c || key_code == dom_key::pause || key_code == dom_key::cancel)) {
    return BrowserKey{true, {}};
  }
  // Ctrl with Alt is AltGr on many layouts: that types a character, not a control code.
  if (ctrl && !alt && key_code >= dom_key::a && key_code <= dom_key::z) {
    return whole({static_cast<std::uint8_t>(key_code - dom_key::a + 1), 0});
  }
  if (key_code >= dom_key::f1 && key_code <= dom_key::f10) {
    // Relies on the scan codes of F1 to F10 being consecutive: F3 is 114 - 112 = 2 past F1.
    return two_part(static_cast<std::uint8_t>(scan_code::f1 + (key_code - dom_key::f1)));
  }
  switch (key_code) {
    case dom_key::enter:
      return whole({key_code::enter, 0});
    case dom_key::escape:
      return whole({key_code::escape, 0});
    case dom_key::tab:
      return whole(shift ? key_press::shift_tab : KeyPress{key_code::tab, 0});
    case dom_key::backspace:
      return whole({key_code::backspace, 0});
    default:
      break;
  }
  if (const auto scan = cursor_scan(key_code)) return two_part(*scan);
  // Ctrl without Alt types nothing here, while AltGr characters pass. A character with no CP437
  // code falls through to no key.
  if (typed != 0 && !(ctrl && !alt)) {
    if (const auto code = typed_cp437_code(typed)) return whole({*code, 0});
  }
  return std::nullopt;
}

}  // namespace velra::browser
