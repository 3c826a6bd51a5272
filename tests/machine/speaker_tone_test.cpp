// SPDX-License-Identifier: GPL-2.0-or-later
#include "machine/speaker_tone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace velra::speaker {
namespace {

// Sign changes of the wave, zeros skipped: two for each period.
int sign_changes(const std::vector<std::int16_t>& samples) {
  int changes = 0;
  // Zero means no sample with a sign has been seen yet, so the first half-wave is not counted as a
  // change.
  int last_sign = 0;
  for (const std::int16_t sample : samples) {
    const int sign = sample > 0 ? 1 : sample < 0 ? -1 : 0;
    // last_sign is left alone here, so +, 0, - counts as one change and +, 0, + as none.
    if (sign == 0) continue;
    if (last_sign != 0 && sign != last_sign) ++changes;
    last_sign = sign;
  }
  return changes;
}

TEST(SpeakerTone, TheBeepIsTheTimersClockOverTheFirmwaresDivisor) {
  EXPECT_NEAR(beep_frequency_hz, 896.4, 0.1);
}

TEST(SpeakerTone, AQuarterSecondSquareWaveAtTheBeepsPitchAtEveryRate) {
  for (const int rate : {8000, 11025, 22050, 44100, 48000}) {
    SCOPED_TRACE(rate);
    const auto samples = beep_samples(rate);
    // Integer division sets the length where the rate is no multiple of 4: 11025 gives 2756
    // samples.
    ASSERT_EQ(samples.size(), static_cast<std::size_t>(rate / 4));
    const double seconds = static_cast<double>(samples.size()) / rate;
    // At about 896 Hz a quarter second holds some 448 sign changes. One change more or less moves
    // the result by 2 Hz, so the tolerance of 8 Hz allows for about four.
    const double measured_hz = sign_changes(samples) / 2.0 / seconds;
    EXPECT_NEAR(measured_hz, beep_frequency_hz, 8.0);
    // Square: apart from the ramps every sample is at the full level, high or low.
    const auto peak = *std::max_element(samples.begin(), samples.end());
    const auto trough = *std::min_element(samples.begin(), samples.end());
    EXPECT_EQ(peak, -trough);
    const std::size_t ramp = static_cast<std::size_t>(rate) * beep_ramp_us / 1'000'000;
    // The bound is written as a sum because the sizes are unsigned: subtracting the ramp from a
    // short buffer would wrap around.
    for (std::size_t i = ramp + 1; i + ramp + 1 < samples.size(); ++i) {
      ASSERT_EQ(std::abs(samples[i]), peak) << i;
    }
  }
}

TEST(SpeakerTone, AModestVolumeNeverNearFullScale) {
  const auto samples = beep_samples(48000);
  const auto peak = *std::max_element(samples.begin(), samples.end());
  // The bounds are 4095 and 8191, an eighth and a quarter of the largest 16-bit sample.
  EXPECT_GE(peak, 32767 / 8);
  EXPECT_LE(peak, 32767 / 4);
}

TEST(SpeakerTone, StartsAndEndsAtSilenceWithoutAJump) {
  for (const int rate : {8000, 48000}) {
    SCOPED_TRACE(rate);
    const auto samples = beep_samples(rate);
    EXPECT_EQ(samples.front(), 0);
    EXPECT_EQ(samples.back(), 0);
    // The level fades in and out over the ramp instead of jumping to full at an edge.
    const std::size_t ramp = static_cast<std::size_t>(rate) * beep_ramp_us / 1'000'000;
    const auto peak = *std::max_element(samples.begin(), samples.end());
    for (std::size_t i = 0; i < ramp; ++i) {
      // Mirrors i from the end, so one pass checks the fade-in and the fade-out.
      const std::size_t j = samples.size() - 1 - i;
      EXPECT_LE(std::abs(samples[i]), std::abs(samples[i + 1])) << i;
      EXPECT_LE(std::abs(samples[j]), std::abs(samples[j - 1])) << j;
      EXPECT_LT(std::abs(samples[i]), peak) << i;
      EXPECT_LT(std::abs(samples[j]), peak) << j;
    }
  }
  EXPECT_TRUE(beep_samples(0).empty());
}

TEST(BeepPacer, OneBeepInAQuarterSecondTheRestDropped) {
  BeepPacer pacer;
  struct Step {
    std::uint64_t now_us;
    bool allowed;
  };
  // One pacer takes the steps in order. The refusal at 249'999 must not restart the wait, or
  // 250'000 would be refused too.
  const Step steps[] = {{0, true},       {1, false},       {249'999, false},
                        {250'000, true}, {250'100, false}, {900'000, true}};
  for (const Step step : steps) EXPECT_EQ(pacer.allow(step.now_us), step.allowed) << step.now_us;
}

}  // namespace
}  // namespace velra::speaker
