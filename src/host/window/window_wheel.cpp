// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/window/window_wheel.h"

#include <algorithm>

#include "machine/key_buffer.h"
#include "machine/key_codes.h"

namespace velra::window {

// Turns a wheel movement into one repeated key, taking Up or Down from the sign and the count from
// the size, capped at the key buffer's capacity.
WheelKeys keys_of_wheel(std::int32_t notches, bool flipped) {
  // Widened before negating, since the negative of the lowest 32-bit value does not fit in 32
  // bits.
  const std::int64_t away = flipped ? -static_cast<std::int64_t>(notches) : notches;
  if (away == 0) return {};
  const auto most = static_cast<std::int64_t>(KeyBuffer::capacity);
  const int count = static_cast<int>(std::min(away < 0 ? -away : away, most));
  const std::uint8_t scan = away > 0 ? scan_code::up : scan_code::down;
  return {KeyPress{0, scan}, count};
}

}  // namespace velra::window
