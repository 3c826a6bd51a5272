// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/terminal/codec/wait_plan.h"

#include <algorithm>
#include <climits>

namespace velra::terminal {
namespace {

// Once an overdue answer is given up on, the kernel's queue has no event to wait for: look
// again this often until it has drained.
constexpr std::uint64_t kernel_queue_recheck_us = 10'000;
constexpr std::uint64_t background_recheck_us = 50'000;

void earliest(std::optional<std::uint64_t>& wake, std::optional<std::uint64_t> time) {
  if (time && (!wake || *time < *wake)) wake = time;
}

}  // namespace

std::optional<std::uint64_t> wake_time_us(const WaitFacts& facts) {
  std::optional<std::uint64_t> wake;
  earliest(wake, facts.program_deadline_us);
  earliest(wake, facts.escape_deadline_us);
  if (facts.in_background) earliest(wake, facts.now_us + background_recheck_us);
  if (facts.blinking) earliest(wake, next_blink_change_us(facts.now_us));
  if (facts.frame_waiting) {
    if (!facts.frame_in_flight) {
      earliest(wake, facts.frame_allowed_us);
    } else if (facts.answer_deadline_us) {
      // Past the deadline only the kernel's queue is left to wait on, and it gives no event.
      earliest(wake, std::max(*facts.answer_deadline_us, facts.now_us + kernel_queue_recheck_us));
    }
    // Otherwise the frame is still being written or its answer is awaited: poll() wakes.
  }
  return wake;
}

int poll_timeout_ms(std::optional<std::uint64_t> wake_us, std::uint64_t now_us) {
  if (!wake_us) return -1;
  if (*wake_us <= now_us) return 0;
  const std::uint64_t ms = (*wake_us - now_us + 999) / 1000;
  return static_cast<int>(std::min<std::uint64_t>(ms, INT_MAX));
}

}  // namespace velra::terminal
