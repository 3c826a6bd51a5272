// SPDX-License-Identifier: GPL-2.0-or-later
// The viewer obtains its line slots once and allocates nothing while an article is viewed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <new>

#include "allocation/counting_allocator.h"
#include "viewer/viewer_fixture.h"

namespace velra {
namespace {

using testing::AllocationWatch;
using testing::article_block;
using testing::numbered_lines;
using testing::ViewerTest;

AllocationWatch& watch() {
  return testing::allocation_watch();
}

TEST(LineStore, AllocateSlotsIsFalseWhenTheMemoryCannotBeHad) {
  LineStore store;
  watch().refuse = true;
  const bool got = store.allocate_slots();
  watch().refuse = false;
  EXPECT_FALSE(got);
  EXPECT_FALSE(store.allocated());
  EXPECT_TRUE(store.allocate_slots());
  EXPECT_TRUE(store.allocated());
}

TEST(LineStore, SlotsAreObtainedOnce) {
  LineStore store;
  const long before_first = watch().allocations;
  ASSERT_TRUE(store.allocate_slots());
  EXPECT_EQ(watch().allocations, before_first + 1) << "one block for all 1200";
  store.slot(1200).assign("kept");
  const long before = watch().allocations;
  EXPECT_TRUE(store.allocate_slots());
  EXPECT_EQ(watch().allocations, before);
  EXPECT_EQ(store.slot(1200), std::string_view("kept"));
}

void marker_handler() {
  std::abort();  // never called: nothing here runs out
}

TEST(LineStore, SlotsLeaveTheProgramWideNewHandlerInPlace) {
  // Another thread may allocate while the slots are obtained; it must meet the same handler.
  const std::new_handler previous = std::set_new_handler(&marker_handler);
  LineStore store;
  const bool got = store.allocate_slots();
  const std::new_handler seen = watch().handler_at_last;
  const std::new_handler after = std::set_new_handler(previous);
  ASSERT_TRUE(got);
  EXPECT_EQ(seen, &marker_handler);
  EXPECT_EQ(after, &marker_handler);
}

TEST_F(ViewerTest, ViewingAnArticleAllocatesNothing) {
  std::vector<std::string> article = numbered_lines(300);
  article.push_back("|12colours |B3and codes");
  write_data(std::string(100000, '.') + "\r\n" + article_block("other", numbered_lines(50)) +
             article_block("k", article));
  for (std::uint8_t scan :
       {scan_code::page_down, scan_code::down, scan_code::end, scan_code::up, scan_code::page_up,
        scan_code::home, scan_code::left, scan_code::right, scan_code::f2}) {
    m.type_scan(scan);
  }
  m.type(key_code::tab);
  m.type(key_code::space);
  m.type(key_code::enter);
  // The headless front end's own frame record would allocate; the program must not.
  m.impl.record_frames = false;
  const long before = watch().allocations;
  view("k");
  const long during = watch().allocations - before;
  EXPECT_EQ(during, 0);
  // The view really ran through every key, after the fade-in's waits.
  EXPECT_TRUE(m.impl.script.empty());
  EXPECT_TRUE(m.impl.typed.empty());
  EXPECT_GT(m.impl.waits, 12u);
}

TEST_F(ViewerTest, AllocationCounterSeesAllocations) {
  // The counts above mean something only if these replacements are the ones in use, for
  // operator new and for the C heap alike.
  const long before = watch().allocations;
  auto block = std::make_unique<int>(5);
  EXPECT_EQ(watch().allocations, before + 1);
  // Through a pointer the compiler cannot see through, so no call is folded away.
  void* (*volatile obtain)(std::size_t) = &std::malloc;
  void* (*volatile obtain_zeroed)(std::size_t, std::size_t) = &std::calloc;
  void* (*volatile resize)(void*, std::size_t) = &std::realloc;
  void* bytes = obtain(64);
  void* zeroed = obtain_zeroed(4, 16);
  bytes = resize(bytes, 128);
  EXPECT_EQ(watch().allocations, before + 4);
  std::free(bytes);
  std::free(zeroed);
}

}  // namespace
}  // namespace velra
