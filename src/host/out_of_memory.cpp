// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/out_of_memory.h"

#include <unistd.h>

#include <new>

namespace velra {

namespace {

void (*give_back_display)() noexcept = nullptr;

[[noreturn]] void stop() {
  if (give_back_display != nullptr) give_back_display();
  // No stdio and no exit handlers: both may want the memory that has run out.
  (void)::write(STDERR_FILENO, out_of_memory_message, sizeof out_of_memory_message - 1);
  ::_exit(203);
}

}  // namespace

void stop_on_out_of_memory(void (*give_back)() noexcept) {
  give_back_display = give_back;
  std::set_new_handler(&stop);
}

}  // namespace velra
