// SPDX-License-Identifier: GPL-2.0-or-later
// SDL keyboard events as the PC keyboard firmware gives keys. SDL's scancodes name the key by
// its place, as the PC's make codes do; the codes come from the keyboard table. Printable
// characters come by what the layout typed (SDL's text input), except in Ctrl and Alt chords,
// which the firmware answers by the key; the keypad goes by Num Lock. Pure: no SDL calls.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "machine/key_input.h"

namespace velra::window {

// Alt-Enter and F11: the window's own key for full screen, never seen by the program.
bool toggles_full_screen(SDL_Scancode scancode, std::uint16_t modifiers);

// A key going down; nothing for keys whose character comes as text input or that the PC has
// no code for. `modifiers` is SDL's modifier state (Shift, Ctrl, Alt, Num Lock) at that moment.
std::optional<KeyInput> key_of_key_down(SDL_Scancode scancode, std::uint16_t modifiers);

// Typed text: each character becomes its code by the typed-character rule; the rest is dropped.
// Nothing while Ctrl or Alt is held: the key going down gave that chord's code already.
std::vector<KeyPress> keys_of_text(std::string_view utf8, std::uint16_t modifiers = 0);

}  // namespace velra::window
