// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/random_generator.h"

#include <gtest/gtest.h>

namespace velra {
namespace {

// A draw sets seed to seed * 134775813 + 1 mod 2^32, then returns the high 32 bits of seed * n.
TEST(RandomGenerator, EachDrawStepsTheSeedThenScales) {
  RandomGenerator generator;
  // seed 0 -> 1: (1 * 10) >> 32 is 0; seed 1 -> 134775814.
  EXPECT_EQ(generator.random(10), 0u);
  EXPECT_EQ(generator.seed(), 1u);
  EXPECT_EQ(generator.random(10), 0u);
  EXPECT_EQ(generator.seed(), 134775814u);
  // 134775814 * 134775813 + 1 mod 2^32, worked by hand: 3698175007.
  EXPECT_EQ(generator.random(100), 86u);  // 3698175007 * 100 >> 32
  EXPECT_EQ(generator.seed(), 3698175007u);
}

// The seed is below 2^32, so seed * n shifted right by 32 stays below n; for n = 1 only 0 is left.
TEST(RandomGenerator, ResultsStayBelowN) {
  RandomGenerator generator;
  generator.set_seed(0xdeadbeef);
  for (int i = 0; i < 10000; ++i) EXPECT_LT(generator.random(5), 5u);
  EXPECT_EQ(generator.random(1), 0u);
}

TEST(RandomGenerator, ClockSeedPutsTimeInTheLowHalfAndSecondsInTheHigh) {
  RandomGenerator generator;
  generator.seed_from_clock(TimeOfDay{13, 45, 27, 99});
  // Here the high half is 27 * 256 + 99 = 7011 and the low half 13 * 256 + 45 = 3373.
  EXPECT_EQ(generator.seed(), ((27u * 256 + 99) << 16) | (13u * 256 + 45));
}

}  // namespace
}  // namespace velra
