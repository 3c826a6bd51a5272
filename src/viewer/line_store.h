// SPDX-License-Identifier: GPL-2.0-or-later
// The article's line slots: 1200 lines of up to 179 characters, obtained once at start-up and
// reused for every article. It never grows, never frees early and never clears a slot itself.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>

#include "core/short_string.h"

namespace velra {

using SlotLine = ShortString<179>;

class LineStore {
 public:
  static constexpr int slot_count = 1200;

  // Obtains the slots without throwing; false when the memory cannot be had. A second call
  // keeps the slots already held.
  [[nodiscard]] bool allocate_slots();
  bool allocated() const { return storage_ != nullptr; }

  // Slots are numbered 1-1200; the slots must have been allocated. A slot never written holds
  // an empty line. Slots come into being as they are first reached, so the memory of slots no
  // article has used is never touched and costs no resident pages.
  SlotLine& slot(int n) {
    assert(storage_ != nullptr && "slot before allocate_slots");
    assert(n >= 1 && n <= slot_count && "slot out of 1-1200");
    while (reached_ < n) new (&first()[reached_++]) SlotLine();
    return first()[n - 1];
  }
  const SlotLine& slot(int n) const {
    assert(n >= 1 && n <= slot_count && "slot out of 1-1200");
    return n <= reached_ ? first()[n - 1] : never_written_;
  }

 private:
  SlotLine* first() const { return std::launder(reinterpret_cast<SlotLine*>(storage_.get())); }

  struct FreeSlots {
    void operator()(std::byte* block) const noexcept { std::free(block); }
  };
  std::unique_ptr<std::byte, FreeSlots> storage_;
  int reached_ = 0;  // slots 1 to reached_ exist
  static inline const SlotLine never_written_{};
};

}  // namespace velra
