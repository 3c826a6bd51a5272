// SPDX-License-Identifier: GPL-2.0-or-later
// The PC speaker's beep as samples: a square wave from the timer's clock and a divisor, for
// the front ends with sound of their own. Pure; playing the samples is each front end's job.
#pragma once

#include <cstdint>
#include <vector>

namespace velra::speaker {

// The speaker follows timer channel 2, which counts down this clock by the divisor.
constexpr std::uint32_t timer_clock_hz = 1'193'182;
// 1331 (0x533) is the divisor the PC firmware's own beep sets: about 896 Hz.
constexpr std::uint32_t beep_divisor = 1331;
constexpr double beep_frequency_hz = static_cast<double>(timer_clock_hz) / beep_divisor;
// A quarter second, and no more than one beep in that time: a text full of 7s then rings
// for as long as it is written, never minutes after.
constexpr std::uint64_t beep_length_us = 250'000;
constexpr std::uint64_t min_beep_interval_us = beep_length_us;
// A fifth of full scale: a square wave is loud for its level.
constexpr double beep_volume = 0.2;
// The edges ramp over a millisecond so the tone starts and stops without a click.
constexpr std::uint64_t beep_ramp_us = 1'000;

// One beep as signed 16-bit mono samples at sample_rate_hz.
std::vector<std::int16_t> beep_samples(int sample_rate_hz);

// Lets a beep through at most once in min_beep_interval_us of the caller's clock.
class BeepPacer {
 public:
  bool allow(std::uint64_t now_us) {
    if (beeped_ && now_us - last_us_ < min_beep_interval_us) return false;
    beeped_ = true;
    last_us_ = now_us;
    return true;
  }

 private:
  bool beeped_ = false;
  std::uint64_t last_us_ = 0;
};

}  // namespace velra::speaker
