// SPDX-License-Identifier: GPL-2.0-or-later
// When the terminal front end's wait loop must wake by itself. Everything else that matters
// (a key, the terminal's answer, the output taking more bytes, a signal, a resize) wakes it
// through poll(); when nothing here is due, the loop waits for those alone, with no timeout.
#pragma once

#include <cstdint>
#include <optional>

#include "machine/adapter_timing.h"

namespace velra::terminal {

struct WaitFacts {
  std::uint64_t now_us = 0;
  // The end of the program's own wait; none while it waits for a key.
  std::optional<std::uint64_t> program_deadline_us;
  // A newer screen than the terminal has waits to go; it may go from frame_allowed_us on,
  // unless a frame is still in flight, whose answer or deadline then decides.
  bool frame_waiting = false;
  std::uint64_t frame_allowed_us = 0;
  bool frame_in_flight = false;
  std::optional<std::uint64_t> answer_deadline_us;
  // Blinking characters are on the screen: wake when their phase changes.
  bool blinking = false;
  // Bytes are held that may start a sequence; they settle at this time.
  std::optional<std::uint64_t> escape_deadline_us;
  // Running in the background: the shell's fg sends no signal to a running job, so whether
  // the terminal is ours again is asked now and then.
  bool in_background = false;
};

// The time the loop must wake at, or none: wait for input, a signal or a resize only.
std::optional<std::uint64_t> wake_time_us(const WaitFacts& facts);

// poll()'s timeout in whole milliseconds, rounded up so that the wake is never early; -1: none.
int poll_timeout_ms(std::optional<std::uint64_t> wake_us, std::uint64_t now_us);

}  // namespace velra::terminal
