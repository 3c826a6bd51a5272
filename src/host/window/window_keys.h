// SPDX-License-Identifier: GPL-2.0-or-later
// SDL keyboard events as the PC keyboard firmware gives keys: the named keys (cursor, function,
// Enter, Esc, Tab, Backspace) through the mapping every front end shares, printable characters
// by what the layout typed (SDL's text input), the keypad by Num Lock. Pure: no SDL calls.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "machine/front_end.h"

namespace velra::window {

enum class KeyAction {
  key,                // give `key` to the program
  ctrl_break,         // Ctrl-C or Ctrl-Break
  toggle_full_screen  // Alt-Enter or F11, never seen by the program
};

struct WindowKey {
  KeyAction action = KeyAction::key;
  KeyPress key;
  bool operator==(const WindowKey&) const = default;
};

// A key going down; nothing for keys whose character comes as text input or that the PC has
// no code for. `modifiers` is SDL's modifier state (Ctrl, Alt, Num Lock) at that moment.
std::optional<WindowKey> key_of_key_down(SDL_Scancode scancode, std::uint16_t modifiers);
// Typed text: each character becomes its code by the typed-character rule; the rest is dropped.
std::vector<KeyPress> keys_of_text(std::string_view utf8);

}  // namespace velra::window
