// SPDX-License-Identifier: GPL-2.0-or-later
// The program's one pseudo-random generator: a 32-bit linear congruential seed, zero at start.
// Its exact sequence matters: the auto-colour glints and the exit picture depend on it.
#pragma once

#include <cstdint>

namespace velra {

struct TimeOfDay {
  std::uint8_t hours = 0;
  std::uint8_t minutes = 0;
  std::uint8_t seconds = 0;
  std::uint8_t hundredths = 0;
};

class RandomGenerator {
 public:
  std::uint32_t seed() const { return seed_; }
  void set_seed(std::uint32_t seed) { seed_ = seed; }

  // Low half hours * 256 + minutes, high half seconds * 256 + hundredths.
  void seed_from_clock(const TimeOfDay& t) {
    const std::uint32_t low = static_cast<std::uint32_t>(t.hours) * 256u + t.minutes;
    const std::uint32_t high = static_cast<std::uint32_t>(t.seconds) * 256u + t.hundredths;
    seed_ = (high << 16) | (low & 0xffffu);
  }

  // One draw: the seed steps first, then scales to 0 .. n - 1.
  std::uint32_t random(std::uint32_t n) {
    seed_ = seed_ * 134775813u + 1u;
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(seed_) * n) >> 32);
  }

 private:
  std::uint32_t seed_ = 0;
};

}  // namespace velra
