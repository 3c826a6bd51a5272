// The global allocation functions, replaced for this test program only, so that the other
// tests keep the sanitizer's own checks of new and delete. They count every allocation and,
// on request, refuse those of at least a given size, as a full address space would.
#pragma once

#include <cstddef>

namespace velra::testing {

struct AllocationWatch {
  long new_calls = 0;
  bool refuse = false;
  std::size_t refuse_from_size = 0;  // with refuse: only blocks this large or larger fail
};

AllocationWatch& allocation_watch();

}  // namespace velra::testing
