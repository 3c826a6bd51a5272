// SPDX-License-Identifier: GPL-2.0-or-later
// The global allocation functions, replaced for this test program only, so that the other
// tests keep the sanitizer's own checks of new and delete; and the C heap's malloc, calloc and
// realloc, wrapped at link time (--wrap) for every call the program's own code makes. Both are
// counted and, on request, refuse blocks of at least a given size, as a full address space
// would.
#pragma once

#include <cstddef>
#include <new>

namespace velra::testing {

struct AllocationWatch {
  long allocations = 0;  // blocks asked of operator new and of the C heap
  bool refuse = false;
  std::size_t refuse_from_size = 0;  // with refuse: only blocks this large or larger fail
  // The new-handler in force when the last block was asked for: whatever is swapped around
  // an allocation shows here.
  std::new_handler handler_at_last = nullptr;
};

AllocationWatch& allocation_watch();

}  // namespace velra::testing
