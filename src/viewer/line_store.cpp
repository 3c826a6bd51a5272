#include "viewer/line_store.h"

#include <new>

namespace velra {

bool LineStore::allocate_slots() {
  if (slots_ != nullptr) return true;
  slots_.reset(new (std::nothrow) Slots);
  return slots_ != nullptr;
}

}  // namespace velra
