// SPDX-License-Identifier: GPL-2.0-or-later
// When the page's program wakes in a wait: at the wait's end, and before it at every turn of
// the blink while the screen blinks, so blinking goes on through a long delay (the intro's
// three seconds) and after the program has ended, as it does on the adapter. Pure.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

#include "machine/adapter_timing.h"

namespace velra::browser {

// The next wake for a wait until `deadline_us` (none: until a key or for ever).
constexpr std::optional<std::uint64_t> next_wake_us(std::uint64_t now_us,
                                                    std::optional<std::uint64_t> deadline_us,
                                                    bool screen_blinks) {
  if (!screen_blinks) return deadline_us;
  const std::uint64_t turn_us = next_blink_change_us(now_us);
  return deadline_us ? std::min(*deadline_us, turn_us) : turn_us;
}

}  // namespace velra::browser
