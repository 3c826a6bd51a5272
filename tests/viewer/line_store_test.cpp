// SPDX-License-Identifier: GPL-2.0-or-later
// A line slot outside 1-1200 is a caller's bug that would read or write past the slots; a
// debug build stops at it.
#include "viewer/line_store.h"

#include <gtest/gtest.h>

#include <string_view>

namespace velra {
namespace {

#ifdef NDEBUG
constexpr bool assertions_on = false;
#else
constexpr bool assertions_on = true;
#endif

TEST(LineStoreDeathTest, ASlotOutsideOneTo1200StopsADebugBuild) {
  if (!assertions_on) GTEST_SKIP() << "assertions are compiled out: the slot would be past the end";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  LineStore store;
  ASSERT_TRUE(store.allocate_slots());
  store.slot(LineStore::slot_count).assign("last");
  EXPECT_EQ(store.slot(LineStore::slot_count), std::string_view("last"));
  const LineStore& shown = store;
  for (const int n : {0, LineStore::slot_count + 1}) {
    SCOPED_TRACE(n);
    EXPECT_DEATH(static_cast<void>(store.slot(n)), "slot out of 1-1200");
    EXPECT_DEATH(static_cast<void>(shown.slot(n)), "slot out of 1-1200");
  }
}

TEST(LineStoreDeathTest, ASlotBeforeTheSlotsAreObtainedStopsADebugBuild) {
  if (!assertions_on) GTEST_SKIP() << "assertions are compiled out: the slot would be nowhere";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  LineStore store;
  EXPECT_DEATH(static_cast<void>(store.slot(1)), "slot before allocate_slots");
}

}  // namespace
}  // namespace velra
