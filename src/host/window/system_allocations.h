// SPDX-License-Identifier: GPL-2.0-or-later
// SDL and the libraries under it (D-Bus, X11, the GL drivers) keep allocations for the life of
// the process and free some only when unloaded; the leak checker of the sanitizer build would
// report them as ours. The thread that owns SDL runs inside this guard (it acts on its own
// thread only), so what they keep is not counted; the program's thread is checked as ever.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace velra::window {

class SystemAllocations {
 public:
#if defined(__SANITIZE_ADDRESS__)
  SystemAllocations() {
    __lsan_disable();
  }
  ~SystemAllocations() {
    __lsan_enable();
  }
#else
  SystemAllocations() = default;
#endif
  SystemAllocations(const SystemAllocations&) = delete;
  SystemAllocations& operator=(const SystemAllocations&) = delete;
};

}  // namespace velra::window
