// The viewer obtains its line slots once and allocates nothing while an article is viewed.
#include <gtest/gtest.h>

#include <memory>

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
  ASSERT_TRUE(store.allocate_slots());
  store.slot(1200).assign("kept");
  const long before = watch().new_calls;
  EXPECT_TRUE(store.allocate_slots());
  EXPECT_EQ(watch().new_calls, before);
  EXPECT_EQ(store.slot(1200), std::string_view("kept"));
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
  const long before = watch().new_calls;
  view("k");
  const long during = watch().new_calls - before;
  EXPECT_EQ(during, 0);
  // The view really ran through every key, after the fade-in's waits.
  EXPECT_TRUE(m.impl.script.empty());
  EXPECT_TRUE(m.impl.typed.empty());
  EXPECT_GT(m.impl.waits, 12u);
}

TEST_F(ViewerTest, AllocationCounterSeesAllocations) {
  // The count above means something only if this replacement is the one in use.
  const long before = watch().new_calls;
  auto block = std::make_unique<int>(5);
  EXPECT_EQ(watch().new_calls, before + 1);
}

}  // namespace
}  // namespace velra
