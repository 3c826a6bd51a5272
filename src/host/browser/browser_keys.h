// SPDX-License-Identifier: GPL-2.0-or-later
// The page's keyboard events as the PC keyboard firmware gives keys, as in the window: the
// named keys (cursor, function, Enter, Esc, Tab, Backspace) through the mapping every front end
// shares, Ctrl with a letter as its control code, Ctrl-C as Ctrl-Break, and what the layout
// typed through code page 437. The browser already turns the keypad into digits or
// cursor keys by Num Lock. Pure: no browser calls, so the host tests check it.
#pragma once

#include <cstdint>
#include <optional>

#include "machine/front_end.h"

namespace velra::browser {

// The modifier bits the page passes with a key.
namespace modifier {
inline constexpr unsigned ctrl = 1;
inline constexpr unsigned alt = 2;
inline constexpr unsigned shift = 4;
}  // namespace modifier

struct BrowserKey {
  bool ctrl_break = false;  // Ctrl-C or Ctrl-Break; `key` is unused
  KeyPress key;
  bool operator==(const BrowserKey&) const = default;
};

// A key going down: `key_code` is the event's keyCode, `typed` the character its key value
// names (0 for a named key such as "ArrowDown"). Nothing for keys the PC has no code for;
// the page then leaves them to the browser (F11, F12, shortcuts).
std::optional<BrowserKey> key_of_key_down(int key_code, char32_t typed, unsigned modifiers);

}  // namespace velra::browser
