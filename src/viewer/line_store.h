// The article's line slots: 1200 lines of up to 179 characters, obtained once at start-up and
// reused for every article. It never grows, never frees early and never clears a slot itself.
#pragma once

#include <array>
#include <cstddef>
#include <memory>

#include "core/short_string.h"

namespace velra {

using SlotLine = ShortString<179>;

class LineStore {
 public:
  static constexpr int slot_count = 1200;

  // Obtains the slots without throwing; false when the memory cannot be had. A second call
  // keeps the slots already held.
  bool allocate_slots();
  bool allocated() const { return slots_ != nullptr; }

  // Slots are numbered 1-1200; the slots must have been allocated.
  SlotLine& slot(int n) { return (*slots_)[static_cast<std::size_t>(n - 1)]; }
  const SlotLine& slot(int n) const { return (*slots_)[static_cast<std::size_t>(n - 1)]; }

 private:
  using Slots = std::array<SlotLine, slot_count>;
  std::unique_ptr<Slots> slots_;
};

}  // namespace velra
