// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/short_string.h"

#include <gtest/gtest.h>

#include <string>

namespace velra {
namespace {

// Text that is too long is cut to the capacity without an error.
TEST(ShortString, StoringKeepsTheFirstCapacityCharacters) {
  const std::string long_text(300, 'x');
  EXPECT_EQ(ShortString<255>(long_text).size(), 255u);
  EXPECT_EQ(ShortString<179>(long_text).size(), 179u);
  EXPECT_EQ(ShortString<179>("abc").view(), "abc");
}

// Capacity takes no part in equality, while case and trailing spaces do.
TEST(ShortString, EqualityIsSameLengthAndSameBytes) {
  EXPECT_EQ(ShortString<255>("key"), ShortString<179>("key"));
  EXPECT_FALSE(ShortString<255>("key") == ShortString<255>("key "));
  EXPECT_FALSE(ShortString<255>("Key") == ShortString<255>("key"));
  // The explicit length keeps the NUL and the b; a bare literal would end after "a".
  EXPECT_EQ(ShortString<255>(std::string_view("a\0b", 3)).size(), 3u);
}

TEST(ShortString, JoiningKeepsTheFirst255Characters) {
  const std::string head(200, 'a');
  const std::string tail(100, 'b');
  const String255 joined = join(head, tail);
  ASSERT_EQ(joined.size(), 255u);
  EXPECT_EQ(joined.view().substr(0, 200), head);
  // The head takes 200 of the 255 places, so 55 of the tail's 100 characters fit.
  EXPECT_EQ(joined.view().substr(200), std::string(55, 'b'));
  EXPECT_EQ(join("by ", "someone").view(), "by someone");
  // A head that fills the string alone leaves no room for the tail.
  EXPECT_EQ(join(std::string(300, 'c'), "x").view(), std::string(255, 'c'));
}

}  // namespace
}  // namespace velra
