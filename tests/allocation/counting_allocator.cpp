#include "allocation/counting_allocator.h"

#include <cstdlib>
#include <new>

namespace velra::testing {

AllocationWatch& allocation_watch() {
  static AllocationWatch instance;
  return instance;
}

}  // namespace velra::testing

namespace {

using velra::testing::allocation_watch;

bool refused(std::size_t size) {
  const auto& watch = allocation_watch();
  return watch.refuse && size >= watch.refuse_from_size;
}

// As the standard's: a refused block calls the new handler, if any, then asks again; without
// a handler the nothrow form gives null and the other throws. The replacement forwards to
// malloc, so the sanitizers still watch every block.
void* allocate(std::size_t size, bool nothrow) {
  ++allocation_watch().new_calls;
  while (refused(size)) {
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) {
      if (nothrow) return nullptr;
      throw std::bad_alloc();
    }
    handler();
  }
  return std::malloc(size == 0 ? 1 : size);
}

void* allocate_nothrow(std::size_t size) noexcept {
  try {
    return allocate(size, true);
  } catch (const std::bad_alloc&) {
    return nullptr;  // a handler that throws, as the standard allows
  }
}

}  // namespace

void* operator new(std::size_t size) {
  return allocate(size, false);
}
void* operator new[](std::size_t size) {
  return allocate(size, false);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return allocate_nothrow(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return allocate_nothrow(size);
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
