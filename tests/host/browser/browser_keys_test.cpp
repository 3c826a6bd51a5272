// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/browser/browser_keys.h"

#include <gtest/gtest.h>

#include "machine/key_codes.h"

namespace velra::browser {
namespace {

using namespace modifier;

// Checks how a browser key-down event, given as key code, typed character and modifier bits,
// becomes the key input handed to the program. One table holds the cases and a single loop feeds
// each row to key_of_key_down, so a key that must be left alone is a row of its own and not an
// omission.
struct KeyCase {
  const char* what;
  int key_code;
  char32_t typed;
  unsigned modifiers;
  // Empty when the key gives the program nothing, as for F11 or Shift alone.
  std::optional<KeyInput> expected;
};

// Code 0 goes with keys told apart by scan code, such as the arrows; scan 0 goes with characters
// taken as typed.
KeyInput key(std::uint8_t code, std::uint8_t scan) {
  return {KeyInputKind::key, {code, scan}};
}

TEST(BrowserKeys, PageKeysBecomeTheFirmwaresCodes) {
  // By the rule that makes Ctrl-A 1 and Ctrl-Z 26, Ctrl-C would be 3; it has a kind of its own
  // instead.
  const KeyInput ctrl_break{KeyInputKind::ctrl_break, key_press::ctrl_break};
  // Some rows differ only in modifiers, to pin which one wins: key 81 with Ctrl and Alt gives (0,
  // 0x10), but with alt_graph added it gives the typed '@'.
  const KeyCase cases[] = {
      {"Down", 40, 0, 0, key(0, scan_code::down)},
      {"Up", 38, 0, 0, key(0, scan_code::up)},
      {"Page Down", 34, 0, 0, key(0, scan_code::page_down)},
      {"Delete", 46, 0, 0, key(0, scan_code::del)},
      {"F1", 112, 0, 0, key(0, scan_code::f1)},
      {"F10", 121, 0, 0, key(0, scan_code::f1 + 9)},
      {"F11 stays the browser's", 122, 0, 0, std::nullopt},
      {"Enter", 13, 0, 0, key(key_code::enter, scan_code::enter)},
      {"Esc", 27, 0, 0, key(key_code::escape, scan_code::escape)},
      {"Tab", 9, 0, 0, key(key_code::tab, scan_code::tab)},
      {"Shift-Tab", 9, 0, shift, key(0, scan_code::tab)},
      {"Backspace", 8, 0, 0, key(key_code::backspace, scan_code::backspace)},
      {"Ctrl-C is Ctrl-Break", 67, U'c', ctrl, ctrl_break},
      {"Ctrl-Pause is Ctrl-Break", 19, 0, ctrl, ctrl_break},
      {"Ctrl-A is 1", 65, U'a', ctrl, key(1, 0x1e)},
      {"Ctrl-Z is 26", 90, U'z', ctrl, key(26, 0x2c)},
      {"a letter as typed", 65, U'A', shift, key('A', 0)},
      {"AltGr (Ctrl with Alt, and AltGraph) types its character", 81, U'@', ctrl | alt | alt_graph,
       key('@', 0)},
      {"AltGr alone types its character", 81, U'@', alt_graph, key('@', 0)},
      {"Ctrl with Alt is Alt to the firmware", 81, U'q', ctrl | alt, key(0, 0x10)},
      {"Alt with a letter", 65, U'a', alt, key(0, 0x1e)},
      {"Alt with a digit", 49, U'1', alt, key(0, 0x78)},
      {"Ctrl-2 is NUL", 50, U'2', ctrl, key(0, 0x03)},
      {"Shift-F1", 112, 0, shift, key(0, 0x54)},
      {"Ctrl-Down", 40, 0, ctrl, key(0, 0x91)},
      {"a code page 437 letter", 222, U'\u00e9', 0, key(0x82, 0)},
      {"a character without a code page 437 form", 69, U'\u20ac', 0, std::nullopt},
      {"a note is not Enter, though drawn at 13", 0, U'\u266a', 0, std::nullopt},
      {"a no-break space is the page's 255", 32, U'\u00a0', shift, key(0xff, 0)},
      {"Shift alone", 16, 0, shift, std::nullopt},
      {"Ctrl with a digit has no code", 49, U'1', ctrl, std::nullopt},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(key_of_key_down(c.key_code, c.typed, c.modifiers), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace velra::browser
