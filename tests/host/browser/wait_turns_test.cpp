// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/browser/wait_turns.h"

#include <gtest/gtest.h>

namespace velra::browser {
namespace {

TEST(WaitTurns, ABlinkingScreenWakesAtEachTurnOfTheBlink) {
  // A blink phase is 16 retraces at 70 a second: turns at 228572, 457143, ... microseconds.
  const std::uint64_t first_turn = retrace_start_us(16), second_turn = retrace_start_us(32);
  struct Case {
    const char* what;
    std::uint64_t now_us;
    std::optional<std::uint64_t> deadline_us;
    bool blinks;
    std::optional<std::uint64_t> wake_us;
  };
  const Case cases[] = {
      {"a still screen sleeps to the deadline", 0, 3'000'000, false, 3'000'000},
      {"a still screen waits for a key", 0, std::nullopt, false, std::nullopt},
      {"a blinking screen wakes at the turn first", 0, 3'000'000, true, first_turn},
      {"and at the next from there", first_turn, 3'000'000, true, second_turn},
      {"a deadline before the turn comes first", 0, 100'000, true, 100'000},
      {"waiting for a key, at every turn", first_turn - 1, std::nullopt, true, first_turn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(next_wake_us(c.now_us, c.deadline_us, c.blinks), c.wake_us);
  }
}

// Through the intro's three seconds a blinking screen is redrawn at every one of its turns.
TEST(WaitTurns, TheIntrosWaitSeesEveryTurn) {
  int wakes = 0;
  std::uint64_t now = 0;
  while (now < 3'000'000) {
    now = *next_wake_us(now, 3'000'000, true);
    ++wakes;
  }
  // 3 s holds 13 whole phases of 16/70 s; the wait ends on the 14th wake.
  EXPECT_EQ(wakes, 14);
  EXPECT_EQ(now, 3'000'000u);
}

}  // namespace
}  // namespace velra::browser
