// SPDX-License-Identifier: GPL-2.0-or-later
#include "viewer/line_store.h"

#include <cstdlib>

namespace velra {

bool LineStore::allocate_slots() {
  if (storage_ != nullptr) return true;
  static_assert(alignof(SlotLine) == 1 && sizeof(SlotLine) == 180, "slots are bytes");
  // Raw bytes, not constructed slots: a large block comes from the system untouched. From
  // malloc, which never calls the new-handler: a failure comes back here to be reported with its
  // own place, and the program-wide stop stays in force for the window's thread, which may be
  // allocating at this moment.
  storage_.reset(static_cast<std::byte*>(std::malloc(sizeof(SlotLine) * slot_count)));
  return storage_ != nullptr;
}

}  // namespace velra
