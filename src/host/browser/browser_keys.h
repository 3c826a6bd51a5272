// SPDX-License-Identifier: GPL-2.0-or-later
// The page's keyboard events as the PC keyboard firmware gives keys, as in the window: the keys
// named by their keyCode with the codes of the keyboard table, Ctrl and Alt chords by the key,
// Ctrl-C as Ctrl-Break, and what the layout typed (AltGr included) by the typed-character rule.
// The browser already turns the keypad into digits or cursor keys by Num Lock. Pure: no
// browser calls, so the host tests check it.
#pragma once

#include <cstdint>
#include <optional>

#include "machine/key_input.h"

namespace velra::browser {

// The modifier bits the page passes with a key.
namespace modifier {
inline constexpr unsigned ctrl = 1;
inline constexpr unsigned alt = 2;
inline constexpr unsigned shift = 4;
inline constexpr unsigned alt_graph = 8;  // AltGr: what it types is the layout's character
}  // namespace modifier

// A key going down: `key_code` is the event's keyCode, `typed` the character its key value
// names (0 for a named key such as "ArrowDown"). Nothing for keys the PC has no code for;
// the page then leaves them to the browser (F11, F12, shortcuts).
std::optional<KeyInput> key_of_key_down(int key_code, char32_t typed, unsigned modifiers);

}  // namespace velra::browser
