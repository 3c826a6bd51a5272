// SPDX-License-Identifier: GPL-2.0-or-later
// The keyboard buffer: like the PC's, it holds 15 keys for the program, and a key that comes
// while 15 wait is dropped. Typing ahead therefore never buries the program in work it cannot
// get out of. Ctrl-Break is a flag beside the keys, never a key among them, so it always counts.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>

#include "machine/front_end.h"

namespace velra {

class KeyBuffer {
 public:
  static constexpr std::size_t capacity = 15;

  // Keeps the key unless 15 already wait; false when it was dropped.
  [[nodiscard]] bool push(KeyPress key) {
    if (count_ == capacity) return false;
    keys_[(first_ + count_) % capacity] = key;
    ++count_;
    return true;
  }
  // The oldest key; the buffer must not be empty.
  KeyPress pop() {
    assert(count_ > 0 && "pop from an empty key buffer");
    const KeyPress key = keys_[first_];
    first_ = (first_ + 1) % capacity;
    --count_;
    return key;
  }
  bool empty() const { return count_ == 0; }
  bool full() const { return count_ == capacity; }
  std::size_t size() const { return count_; }
  void clear() { first_ = count_ = 0; }

  // Ctrl-Break: raised when pressed, whether or not 15 keys wait; dropped with the keys.
  void press_break() { break_pressed_ = true; }
  bool break_pressed() const { return break_pressed_; }
  void discard() {
    clear();
    break_pressed_ = false;
  }

 private:
  std::array<KeyPress, capacity> keys_{};
  std::size_t first_ = 0;
  std::size_t count_ = 0;
  bool break_pressed_ = false;
};

}  // namespace velra
