// SPDX-License-Identifier: GPL-2.0-or-later
// The adapter's clock as the program sees it: a vertical retrace 70 times a second, retrace 0 at
// the program's start, and the blink counters: blinking characters show for 16 retraces and
// hide for the next 16, the text cursor shows for 8 and hides for 8. The console and every
// front end take their timing from here.
#pragma once

#include <cstdint>

namespace velra {

inline constexpr std::uint64_t retrace_rate_hz = 70;
inline constexpr std::uint64_t blink_half_period_retraces = 16;
inline constexpr std::uint64_t cursor_blink_half_period_retraces = 8;

// The retraces begun by now_us: retrace k begins at k / 70 s.
constexpr std::uint64_t retraces_at(std::uint64_t now_us) {
  return now_us * retrace_rate_hz / 1'000'000;
}

// The first whole microsecond by which `retrace` has begun (rounded up, so never early).
constexpr std::uint64_t retrace_start_us(std::uint64_t retrace) {
  return (retrace * 1'000'000 + retrace_rate_hz - 1) / retrace_rate_hz;
}

// Whether blinking characters show during this retrace.
constexpr bool blink_visible(std::uint64_t retrace_count) {
  return (retrace_count / blink_half_period_retraces) % 2 == 0;
}

// Whether the text cursor shows during this retrace.
constexpr bool cursor_blink_visible(std::uint64_t retrace_count) {
  return (retrace_count / cursor_blink_half_period_retraces) % 2 == 0;
}

// Both counters at one retrace: what a picture of the text screen depends on besides memory.
struct BlinkPhase {
  bool characters_shown = true;
  bool cursor_shown = true;
  bool operator==(const BlinkPhase&) const = default;
};

constexpr BlinkPhase blink_phase_at(std::uint64_t retrace_count) {
  return {blink_visible(retrace_count), cursor_blink_visible(retrace_count)};
}

// The first microsecond after now_us at which a counter of this half period has turned.
constexpr std::uint64_t next_phase_change_us(std::uint64_t now_us,
                                             std::uint64_t half_period_retraces) {
  const std::uint64_t phases = retraces_at(now_us) / half_period_retraces;
  return retrace_start_us((phases + 1) * half_period_retraces);
}

// The first microsecond after now_us at which the blink phase has changed.
constexpr std::uint64_t next_blink_change_us(std::uint64_t now_us) {
  return next_phase_change_us(now_us, blink_half_period_retraces);
}

// The same for the cursor's phase, which turns twice as often.
constexpr std::uint64_t next_cursor_blink_change_us(std::uint64_t now_us) {
  return next_phase_change_us(now_us, cursor_blink_half_period_retraces);
}

}  // namespace velra
