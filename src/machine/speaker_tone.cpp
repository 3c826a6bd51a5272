// SPDX-License-Identifier: GPL-2.0-or-later
#include "machine/speaker_tone.h"

#include <algorithm>
#include <cmath>

namespace velra::speaker {

std::vector<std::int16_t> beep_samples(int sample_rate_hz) {
  if (sample_rate_hz <= 0) return {};
  const auto count = static_cast<std::size_t>(static_cast<std::uint64_t>(sample_rate_hz) *
                                              beep_length_us / 1'000'000);
  const auto ramp =
      std::max<std::size_t>(1, static_cast<std::size_t>(static_cast<std::uint64_t>(sample_rate_hz) *
                                                        beep_ramp_us / 1'000'000));
  const double peak = beep_volume * 32767.0;
  std::vector<std::int16_t> samples(count);
  for (std::size_t i = 0; i < count; ++i) {
    // The speaker's level at the middle of the sample: high for the first half of each period.
    const double cycles = (static_cast<double>(i) + 0.5) * beep_frequency_hz / sample_rate_hz;
    const double level = cycles - std::floor(cycles) < 0.5 ? 1.0 : -1.0;
    // Up from nothing at the start and down to nothing at the last sample.
    const double from_edge = static_cast<double>(std::min(i, count - 1 - i));
    const double envelope = std::min(1.0, from_edge / static_cast<double>(ramp));
    samples[i] = static_cast<std::int16_t>(std::lround(level * peak * envelope));
  }
  return samples;
}

}  // namespace velra::speaker
