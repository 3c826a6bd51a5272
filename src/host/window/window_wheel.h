// SPDX-License-Identifier: GPL-2.0-or-later
// The mouse wheel as the keyboard's Up and Down: one key a notch, so the viewer scrolls and the
// list moves as under the arrows. Pure: no SDL calls.
#pragma once

#include <cstdint>

#include "machine/front_end.h"

namespace velra::window {

struct WheelKeys {
  KeyPress key;   // Up or Down, as two-part keys
  int count = 0;  // how many of it; 0 for a sideways turn
};

// SDL's wheel event: `notches` its y (away from the user positive), `flipped` set where the
// system turns the direction round ("natural" scrolling). Bursts beyond the keyboard buffer's
// 15 keys are cut there, as the PC's buffer would have.
WheelKeys keys_of_wheel(std::int32_t notches, bool flipped);

}  // namespace velra::window
