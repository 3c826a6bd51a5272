// SPDX-License-Identifier: GPL-2.0-or-later
#include "machine/adapter_timing.h"

#include <gtest/gtest.h>

namespace velra {
namespace {

// Pins the arithmetic that turns microseconds into a count of retraces, and that count into the
// shown or hidden state of blinking text and of the cursor. retrace_start_us and retraces_at have
// to agree to the microsecond, because the times of the next change are expected to be retrace
// starts.
TEST(AdapterTiming, ARetraceBeginsAtItsStartTimeAndNotAMicrosecondBefore) {
  // 70 retraces a second do not divide a second evenly: the start rounds up, never early.
  for (const std::uint64_t retrace : {1ull, 2ull, 3ull, 69ull, 70ull, 71ull, 1'000'003ull}) {
    SCOPED_TRACE(retrace);
    const std::uint64_t start = retrace_start_us(retrace);
    EXPECT_EQ(retraces_at(start), retrace);
    // Retrace 1 starts at 14286, which is 1'000'000 / 70 = 14285.7 rounded up, so 14285 still
    // counts as 0.
    EXPECT_EQ(retraces_at(start - 1), retrace - 1);
  }
  EXPECT_EQ(retrace_start_us(70), 1'000'000u);
  EXPECT_EQ(retraces_at(0), 0u);
}

TEST(AdapterTiming, BlinkingTextShowsFor16RetracesThenHidesFor16) {
  EXPECT_TRUE(blink_visible(0));
  EXPECT_TRUE(blink_visible(15));
  EXPECT_FALSE(blink_visible(16));
  EXPECT_FALSE(blink_visible(31));
  EXPECT_TRUE(blink_visible(32));
}

TEST(AdapterTiming, TheCursorShowsFor8RetracesThenHidesFor8) {
  for (std::uint64_t retrace = 0; retrace < 64; ++retrace) {
    SCOPED_TRACE(retrace);
    EXPECT_EQ(cursor_blink_visible(retrace), retrace % 16 < 8);
    EXPECT_EQ(blink_phase_at(retrace), (BlinkPhase{retrace % 32 < 16, retrace % 16 < 8}));
  }
}

TEST(AdapterTiming, EachCounterTurnsAtItsOwnNextRetrace) {
  EXPECT_EQ(next_cursor_blink_change_us(0), retrace_start_us(8));
  // A time exactly on a turn gives the turn after it, so a wait for the answer always moves
  // forward.
  EXPECT_EQ(next_cursor_blink_change_us(retrace_start_us(8)), retrace_start_us(16));
  EXPECT_EQ(next_cursor_blink_change_us(retrace_start_us(8) - 1), retrace_start_us(8));
  EXPECT_EQ(next_blink_change_us(retrace_start_us(8)), retrace_start_us(16));
  EXPECT_EQ(next_blink_change_us(retrace_start_us(16)), retrace_start_us(32));
}

}  // namespace
}  // namespace velra
