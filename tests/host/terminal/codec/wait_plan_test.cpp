// SPDX-License-Identifier: GPL-2.0-or-later
// When the wait loop wakes by itself: never while the menu sits still, only for what is due.
#include "host/terminal/codec/wait_plan.h"

#include <gtest/gtest.h>

#include "host/terminal/codec/terminal_screen.h"
#include "machine/adapter_timing.h"

namespace velra::terminal {
namespace {

constexpr std::uint64_t now = 5'000'000;

TEST(WaitPlan, IdleKeyWaitHasNoTimeout) {
  WaitFacts idle;
  idle.now_us = now;
  // A screen sent in full and answered: nothing can change but by a key, a signal or a resize.
  EXPECT_EQ(wake_time_us(idle), std::nullopt);
  EXPECT_EQ(poll_timeout_ms(wake_time_us(idle), now), -1);
  // Nor while a frame is being written or its answer awaited: poll() sees both come.
  WaitFacts in_flight = idle;
  in_flight.frame_waiting = true;
  in_flight.frame_in_flight = true;
  EXPECT_EQ(wake_time_us(in_flight), std::nullopt);
}

TEST(WaitPlan, WakesForWhatIsDue) {
  struct Case {
    const char* label;
    WaitFacts facts;
    std::uint64_t wake;
  };
  const auto facts = [](auto change) {
    WaitFacts f;
    f.now_us = now;
    change(f);
    return f;
  };
  const Case cases[] = {
      {"the program's own wait", facts([](WaitFacts& f) { f.program_deadline_us = now + 40'000; }),
       now + 40'000},
      {"held bytes settle first", facts([](WaitFacts& f) {
         f.program_deadline_us = now + 40'000;
         f.escape_deadline_us = now + 30'000;
       }),
       now + 30'000},
      {"a newer screen waits for the frame interval", facts([](WaitFacts& f) {
         f.frame_waiting = true;
         f.frame_allowed_us = now + 9'000;
       }),
       now + 9'000},
      {"an answer that may not come", facts([](WaitFacts& f) {
         f.frame_waiting = true;
         f.frame_in_flight = true;
         f.answer_deadline_us = now + 150'000;
       }),
       now + 150'000},
      {"an overdue answer: the kernel queue is looked at again soon", facts([](WaitFacts& f) {
         f.frame_waiting = true;
         f.frame_in_flight = true;
         f.answer_deadline_us = now - 1;
       }),
       now + 10'000},
      {"in the background, to see fg come", facts([](WaitFacts& f) { f.in_background = true; }),
       now + 50'000},
      {"blinking characters", facts([](WaitFacts& f) { f.blinking = true; }),
       next_blink_change_us(now)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(wake_time_us(c.facts), c.wake);
  }
}

TEST(WaitPlan, BlinkWakeLandsOnThePhaseChange) {
  const auto phase = [](std::uint64_t us) { return blink_visible(retraces_at(us)); };
  for (const std::uint64_t at : {0ull, 228'571ull, 228'572ull, 1'000'000ull, 123'456'789ull}) {
    SCOPED_TRACE(at);
    const std::uint64_t change = next_blink_change_us(at);
    EXPECT_GT(change, at);
    EXPECT_NE(phase(change), phase(at));
    EXPECT_EQ(phase(change - 1), phase(at));
  }
}

TEST(WaitPlan, PollTimeoutNeverWakesEarly) {
  EXPECT_EQ(poll_timeout_ms(now + 1, now), 1);
  EXPECT_EQ(poll_timeout_ms(now + 1'000, now), 1);
  EXPECT_EQ(poll_timeout_ms(now + 1'001, now), 2);
  EXPECT_EQ(poll_timeout_ms(now, now), 0);
  EXPECT_EQ(poll_timeout_ms(now - 5, now), 0);
}

}  // namespace
}  // namespace velra::terminal
