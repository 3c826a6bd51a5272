// SPDX-License-Identifier: GPL-2.0-or-later
// Conversions between 8-bit screen levels and linear light (gamma 2.2), as tables built at
// compile time, so averaging the logo's pixels needs no maths library at run time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace velra::terminal {

namespace linear_light_detail {

// x^(1/5) for x in [0, 1] by Newton's method; 80 steps reach double precision from 1 down.
constexpr double fifth_root(double x) {
  if (x <= 0) return 0;
  double y = 1;
  for (int i = 0; i < 80; ++i) y -= (y * y * y * y * y - x) / (5 * y * y * y * y);
  return y;
}

// x^2.2 = x^2 * x^(1/5).
constexpr double gamma_2_2(double x) {
  return x * x * fifth_root(x);
}

}  // namespace linear_light_detail

// Linear light of each 8-bit level, scaled to 0-2^24 - 1: fine enough that the darkest levels
// stay apart, small enough that sixteen of them add up without overflow.
inline constexpr std::uint32_t full_linear = (1u << 24) - 1;
inline constexpr std::array<std::uint32_t, 256> linear_of_level = [] {
  std::array<std::uint32_t, 256> table{};
  for (std::size_t i = 0; i < table.size(); ++i) {
    table[i] = static_cast<std::uint32_t>(
        linear_light_detail::gamma_2_2(static_cast<double>(i) / 255.0) * full_linear + 0.5);
  }
  return table;
}();

// The 8-bit level whose linear light is nearest to `linear` (0 to full_linear).
constexpr std::uint8_t level_of_linear(std::uint32_t linear) {
  std::size_t low = 0;
  std::size_t high = linear_of_level.size() - 1;
  while (low < high) {  // first level at or above `linear`
    const std::size_t middle = (low + high) / 2;
    if (linear_of_level[middle] < linear) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  if (low > 0 && linear - linear_of_level[low - 1] < linear_of_level[low] - linear) --low;
  return static_cast<std::uint8_t>(low);
}

}  // namespace velra::terminal
