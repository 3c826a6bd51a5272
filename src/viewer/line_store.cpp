#include "viewer/line_store.h"

#include <new>

namespace velra {

bool LineStore::allocate_slots() {
  if (storage_ != nullptr) return true;
  static_assert(alignof(SlotLine) == 1 && sizeof(SlotLine) == 180, "slots are bytes");
  // Raw bytes, not constructed slots: a large block comes from the system untouched.
  storage_.reset(new (std::nothrow) std::byte[sizeof(SlotLine) * slot_count]);
  return storage_ != nullptr;
}

}  // namespace velra
