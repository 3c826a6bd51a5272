// Counts and, on request, refuses the program's heap allocations. Replacing the global
// allocation functions is the only way to see them; the replacement forwards to malloc, so
// the sanitizers still watch every block.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "viewer/viewer_fixture.h"

namespace {

struct AllocationWatch {
  long new_calls = 0;
  bool refuse = false;
};

AllocationWatch& watch() {
  static AllocationWatch instance;
  return instance;
}

void* allocate(std::size_t size) noexcept {
  ++watch().new_calls;
  if (watch().refuse) return nullptr;
  return std::malloc(size == 0 ? 1 : size);
}

void* allocate_or_throw(std::size_t size) {
  void* block = allocate(size);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

}  // namespace

void* operator new(std::size_t size) {
  return allocate_or_throw(size);
}
void* operator new[](std::size_t size) {
  return allocate_or_throw(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return allocate(size);
}
void operator delete(void* block) noexcept {
  std::free(block);
}
void operator delete[](void* block) noexcept {
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  std::free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
  std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
  std::free(block);
}

namespace velra {
namespace {

using testing::article_block;
using testing::numbered_lines;
using testing::ViewerTest;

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
