// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/window/window_wheel.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "machine/key_codes.h"

namespace velra::window {
namespace {

// Runs a table of wheel turns through keys_of_wheel, which answers with one arrow key and how
// often to press it: the sign of the notches picks the direction, flipped reverses it, and the
// size of the turn gives the count, held to 15.
TEST(WindowWheel, EachNotchIsOneUpOrDownTheWayTheWheelTurns) {
  const KeyPress up{0, scan_code::up};
  const KeyPress down{0, scan_code::down};
  struct Row {
    const char* label;
    std::int32_t notches;
    bool flipped;
    KeyPress key;
    int count;
  };
  // INT32_MIN has no positive counterpart in 32 bits, so both of its rows need a size found
  // without plainly negating it.
  const std::vector<Row> rows = {
      {"one notch away", 1, false, up, 1},
      {"one notch towards", -1, false, down, 1},
      {"three notches at once", 3, false, up, 3},
      {"natural scrolling turns it round", 1, true, down, 1},
      {"natural scrolling, towards", -2, true, up, 2},
      {"a spin beyond the keyboard buffer stops at 15", 40, false, up, 15},
      {"the most negative turn", INT32_MIN, false, down, 15},
      {"the most negative turn, flipped", INT32_MIN, true, up, 15},
      {"sideways only", 0, false, KeyPress{}, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    const WheelKeys keys = keys_of_wheel(row.notches, row.flipped);
    EXPECT_EQ(keys.count, row.count);
    // With a count of 0 the key is never pressed, so its value is left uncompared.
    if (row.count > 0) {
      EXPECT_EQ(keys.key, row.key);
    }
  }
}

}  // namespace
}  // namespace velra::window
