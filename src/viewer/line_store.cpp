#include "viewer/line_store.h"

#include <new>

#include "core/out_of_memory.h"

namespace velra {

bool LineStore::allocate_slots() {
  if (storage_ != nullptr) return true;
  static_assert(alignof(SlotLine) == 1 && sizeof(SlotLine) == 180, "slots are bytes");
  // Raw bytes, not constructed slots: a large block comes from the system untouched. Their
  // failure is reported with its own place, so the program-wide stop stays out of it.
  const KeepAllocationFailuresSoft soft;
  storage_.reset(new (std::nothrow) std::byte[sizeof(SlotLine) * slot_count]);
  return storage_ != nullptr;
}

}  // namespace velra
