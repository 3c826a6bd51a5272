// SPDX-License-Identifier: GPL-2.0-or-later
#include "screen/palette_fader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "host/headless/headless_front_end.h"

namespace velra {
namespace {

// Every entry a different mix, and each component runs through all 64 levels over entries
// 0-255 (four times), so the level tables below cover the whole 6-bit range.
Dac level_sweep() {
  Dac dac{};
  for (int i = 0; i < 256; ++i) {
    // Green starts 21 levels and blue 42 levels ahead of red, so entry 0 is {0, 21, 42} and
    // lowering it would show. Blue advances by 7, which shares no factor with 64, so it too meets
    // each level.
    dac[static_cast<std::size_t>(i)] =
        DacEntry{static_cast<std::uint8_t>(i % 64), static_cast<std::uint8_t>((i + 21) % 64),
                 static_cast<std::uint8_t>((i * 7 + 42) % 64)};
  }
  return dac;
}

void load(VgaDisplay& display, const Dac& dac) {
  for (int i = 0; i < 256; ++i) {
    const DacEntry& e = dac[static_cast<std::size_t>(i)];
    display.write_dac(i, e.r6, e.g6, e.b6);
  }
}

// The subtraction is done in int, so a level that runs out gives a negative number for max to stop
// at 0: lowered(5, 10) is 0, not a wrapped byte.
std::uint8_t lowered(std::uint8_t level6, int passes) {
  return static_cast<std::uint8_t>(std::max(0, level6 - passes));
}

// Levels at or above the target stay as they are; the others climb one per pass and stop on it.
// raised(0, 21, 30) is 21 and raised(0, 63, 30) is 30.
std::uint8_t raised(std::uint8_t from6, std::uint8_t target6, int passes) {
  if (from6 >= target6) return from6;
  return static_cast<std::uint8_t>(std::min<int>(target6, from6 + passes));
}

TEST(PaletteFader, SavePaletteCopiesEveryEntry) {
  HeadlessMachine machine;
  load(machine.display, level_sweep());
  Dac saved{};
  save_palette(machine.display, saved);
  EXPECT_EQ(saved, level_sweep());
}

TEST(PaletteFader, FadeOutThenFadeInGivesTheDacBackExactly) {
  HeadlessMachine machine;
  load(machine.display, level_sweep());
  Dac saved{};
  save_palette(machine.display, saved);
  // Fading out loses the levels, so the way back depends on the copy saved before it. Entry 0 is
  // not lowered and already sits at its saved level when fade_in runs.
  fade_out(machine.console);
  fade_in(machine.console, saved);
  EXPECT_EQ(machine.display.dac(), saved);
}

TEST(PaletteFader, FadeOutLowersEveryLevelOnePerPassAndSparesEntryZero) {
  HeadlessMachine machine;
  const Dac start = level_sweep();
  load(machine.display, start);
  fade_out(machine.console);

  ASSERT_EQ(machine.impl.frames.size(), std::size_t{fade_passes});
  // Each pass waits for the retrace before it writes, so frame k shows k passes done.
  for (int pass = 0; pass <= fade_passes; ++pass) {
    // No frame follows the last pass, so its result is read from the display itself; frames 0-63
    // cover the states after 0 to 63 passes.
    const Dac& shown = pass < fade_passes ? machine.impl.frames[static_cast<std::size_t>(pass)].dac
                                          : machine.display.dac();
    for (std::size_t i = 0; i < 256; ++i) {
      SCOPED_TRACE(::testing::Message() << "pass " << pass << ", entry " << i);
      const int passes = i == 0 ? 0 : pass;
      ASSERT_EQ(shown[i], (DacEntry{lowered(start[i].r6, passes), lowered(start[i].g6, passes),
                                    lowered(start[i].b6, passes)}));
    }
  }
}

TEST(PaletteFader, FadeInAfterBlackOutReachesTheSavedPaletteBy63Passes) {
  HeadlessMachine machine;
  const Dac saved = level_sweep();
  load(machine.display, saved);
  black_out(machine.console);
  fade_in(machine.console, saved);

  // One frame for the black-out's retrace, then one per fade-in pass.
  ASSERT_EQ(machine.impl.frames.size(), std::size_t{1 + fade_passes});
  EXPECT_EQ(machine.impl.frames[0].dac, saved);  // black_out waits before it blanks
  for (int pass = 0; pass <= fade_passes; ++pass) {
    // Frame 0 belongs to black_out, so the state after k fade-in passes is in frame k + 1. Entry 0
    // gets no exception here: black_out clears it too, and it climbs from 0 with the rest.
    const Dac& shown = pass < fade_passes
                           ? machine.impl.frames[static_cast<std::size_t>(1 + pass)].dac
                           : machine.display.dac();
    for (std::size_t i = 0; i < 256; ++i) {
      SCOPED_TRACE(::testing::Message() << "pass " << pass << ", entry " << i);
      ASSERT_EQ(shown[i], (DacEntry{raised(0, saved[i].r6, pass), raised(0, saved[i].g6, pass),
                                    raised(0, saved[i].b6, pass)}));
    }
  }
  // 63 passes take 0 to 63; the last pass has nothing left to do.
  EXPECT_EQ(machine.impl.frames.back().dac, saved);
}

TEST(PaletteFader, FadeInOnlyRaisesTowardTheTarget) {
  struct Case {
    std::uint8_t from6, target6, expected6;
  };
  const Case cases[] = {
      {0, 63, 63}, {63, 0, 63}, {40, 20, 40}, {20, 40, 40}, {33, 33, 33}, {0, 0, 0}, {62, 63, 63},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.from6) << " toward " << int(c.target6));
    HeadlessMachine machine;
    Dac saved{};
    // One from-target pair fills all three components of each entry, entry 0 included, so the case
    // must hold across the whole DAC. In the pair 63 toward 0 nothing may be lowered.
    for (int i = 0; i < 256; ++i) {
      machine.display.write_dac(i, c.from6, c.from6, c.from6);
      saved[static_cast<std::size_t>(i)] = DacEntry{c.target6, c.target6, c.target6};
    }
    fade_in(machine.console, saved);
    for (int i = 0; i < 256; ++i) {
      ASSERT_EQ(machine.display.read_dac(i), (DacEntry{c.expected6, c.expected6, c.expected6}));
    }
  }
}

TEST(PaletteFader, BlackOutWaitsOneRetraceThenBlanksAllEntries) {
  HeadlessMachine machine;
  load(machine.display, level_sweep());
  black_out(machine.console);
  EXPECT_EQ(machine.impl.waits, 1u);
  EXPECT_EQ(machine.display.dac(), Dac{});
}

TEST(PaletteFader, EachFadeTakes64Retraces) {
  HeadlessMachine machine;
  Dac saved{};
  save_palette(machine.display, saved);
  fade_out(machine.console);
  EXPECT_EQ(machine.impl.waits, std::uint64_t{fade_passes});
  // From time 0 the 64th retrace starts at 64/70 s.
  EXPECT_EQ(machine.impl.clock_us, (64u * 1'000'000u + 69u) / 70u);
  fade_in(machine.console, saved);
  EXPECT_EQ(machine.impl.waits, std::uint64_t{2 * fade_passes});
  // Adding 69 before dividing by 70 rounds up to a whole microsecond: 64'000'000 / 70 gives
  // 914'286 and 128'000'000 / 70 gives 1'828'572.
  EXPECT_EQ(machine.impl.clock_us, (128u * 1'000'000u + 69u) / 70u);
}

}  // namespace
}  // namespace velra
