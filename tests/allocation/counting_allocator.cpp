// SPDX-License-Identifier: GPL-2.0-or-later
#include "allocation/counting_allocator.h"

#include <cstdlib>
#include <new>

namespace velra::testing {

AllocationWatch& allocation_watch() {
  static AllocationWatch instance;
  return instance;
}

}  // namespace velra::testing

// The C heap's own functions, which the linker's --wrap leaves reachable under these names;
// every other call in the program comes to the __wrap_ forms below.
extern "C" {
void* __real_malloc(std::size_t size);
void* __real_calloc(std::size_t count, std::size_t size);
void* __real_realloc(void* block, std::size_t size);
}

namespace {

using velra::testing::allocation_watch;

// Counts the block and tells whether it is refused.
bool count_and_refuse(std::size_t size) {
  auto& watch = allocation_watch();
  ++watch.allocations;
  watch.handler_at_last = std::get_new_handler();
  return watch.refuse && size >= watch.refuse_from_size;
}

// As the standard's: a refused block calls the new handler, if any, then asks again; without
// a handler the nothrow form gives null and the other throws. The replacement forwards to
// malloc, so the sanitizers still watch every block.
void* allocate(std::size_t size, bool nothrow) {
  bool refused = count_and_refuse(size);
  while (refused) {
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) {
      if (nothrow) return nullptr;
      throw std::bad_alloc();
    }
    handler();
    const auto& watch = allocation_watch();
    refused = watch.refuse && size >= watch.refuse_from_size;
  }
  return __real_malloc(size == 0 ? 1 : size);
}

void* allocate_nothrow(std::size_t size) noexcept {
  try {
    return allocate(size, true);
  } catch (const std::bad_alloc&) {
    return nullptr;  // a handler that throws, as the standard allows
  }
}

}  // namespace

// A refused C heap block is null at once: malloc never calls the new-handler.
extern "C" {
void* __wrap_malloc(std::size_t size) {
  return count_and_refuse(size) ? nullptr : __real_malloc(size);
}
void* __wrap_calloc(std::size_t count, std::size_t size) {
  return count_and_refuse(count * size) ? nullptr : __real_calloc(count, size);
}
void* __wrap_realloc(void* block, std::size_t size) {
  return count_and_refuse(size) ? nullptr : __real_realloc(block, size);
}
}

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
