// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/terminal/codec/linear_light.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velra::terminal {
namespace {

TEST(LinearLight, TablesMatchGammaTwoPointTwo) {
  for (int level = 0; level < 256; ++level) {
    SCOPED_TRACE(level);
    const double expected = std::pow(level / 255.0, 2.2) * full_linear;
    EXPECT_NEAR(linear_of_level[static_cast<std::size_t>(level)], expected, 0.51);
    // Every level comes back from its own linear light.
    EXPECT_EQ(level_of_linear(linear_of_level[static_cast<std::size_t>(level)]), level);
  }
}

TEST(LinearLight, AveragesRoundToTheNearestLevel) {
  for (std::uint32_t linear = 0; linear <= full_linear; linear += 1031) {
    const double exact = std::pow(linear / double{full_linear}, 1 / 2.2) * 255.0;
    EXPECT_LE(std::abs(level_of_linear(linear) - exact), 0.75) << linear;
  }
  // Half of full light is far brighter than half of level 255.
  EXPECT_EQ(level_of_linear(full_linear / 2), 186);
}

}  // namespace
}  // namespace velra::terminal
