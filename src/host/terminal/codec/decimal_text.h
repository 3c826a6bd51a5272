// SPDX-License-Identifier: GPL-2.0-or-later
// The decimal digits of a number as escape parameters and notices carry them, made without the
// heap: a frame allocates nothing. The codec's one number writer.
#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>

namespace velra::terminal {

class DecimalText {
 public:
  explicit DecimalText(int value)
      : length_(static_cast<std::size_t>(
            std::to_chars(digits_.data(), digits_.data() + digits_.size(), value).ptr -
            digits_.data())) {}
  std::string_view view() const { return {digits_.data(), length_}; }

 private:
  std::array<char, 12> digits_{};  // "-2147483648" fits
  std::size_t length_;
};

inline void append_number(std::string& out, int value) {
  out += DecimalText(value).view();
}

}  // namespace velra::terminal
