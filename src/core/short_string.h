// SPDX-License-Identifier: GPL-2.0-or-later
// A byte string with a fixed capacity of at most 255, the way the pack formats count lengths.
// Storing or joining never grows past the capacity: the excess is cut off, never an error.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace velra {

template <std::size_t Capacity>
class ShortString {
  static_assert(Capacity >= 1 && Capacity <= 255, "a length byte holds at most 255");

 public:
  static constexpr std::size_t capacity = Capacity;

  constexpr ShortString() = default;
  constexpr ShortString(std::string_view text) { assign(text); }  // NOLINT: implicit on purpose

  // Keeps the first `capacity` characters of `text`.
  constexpr void assign(std::string_view text) {
    length_ = static_cast<std::uint8_t>(std::min(text.size(), Capacity));
    std::copy_n(text.data(), length_, bytes_.data());
  }

  constexpr std::string_view view() const { return {bytes_.data(), length_}; }
  constexpr std::size_t size() const { return length_; }
  constexpr bool empty() const { return length_ == 0; }
  // 0-based; the text formats count from 1, callers subtract.
  constexpr char operator[](std::size_t i) const { return bytes_[i]; }
  constexpr unsigned char byte(std::size_t i) const {
    return static_cast<unsigned char>(bytes_[i]);
  }

  template <std::size_t Other>
  constexpr bool operator==(const ShortString<Other>& other) const {
    return view() == other.view();
  }
  constexpr bool operator==(std::string_view other) const { return view() == other; }

 private:
  std::uint8_t length_ = 0;
  std::array<char, Capacity> bytes_{};
};

using String255 = ShortString<255>;

// Joining keeps the first 255 characters, as every join in the program does.
inline String255 join(std::string_view a, std::string_view b) {
  std::array<char, 255> buffer{};
  const std::size_t head = std::min<std::size_t>(a.size(), 255);
  std::copy_n(a.data(), head, buffer.data());
  const std::size_t tail = std::min(b.size(), 255 - head);
  std::copy_n(b.data(), tail, buffer.data() + head);
  return String255(std::string_view(buffer.data(), head + tail));
}

}  // namespace velra
