// SPDX-License-Identifier: GPL-2.0-or-later
#include "screen/palette_fader.h"

#include <cstdint>

namespace velra {

namespace {

// Stops at 0, where one step more would wrap the unsigned byte to 255.
std::uint8_t step_down(std::uint8_t level6) {
  return level6 > 0 ? static_cast<std::uint8_t>(level6 - 1) : level6;
}

std::uint8_t step_up(std::uint8_t level6, std::uint8_t target6) {
  return level6 < target6 ? static_cast<std::uint8_t>(level6 + 1) : level6;
}

}  // namespace

// Call this before fade_out or black_out, which overwrite the levels in the DAC that fade_in later
// needs as its target.
void save_palette(const VgaDisplay& display, Dac& saved) {
  for (int i = 0; i < 256; ++i) saved[static_cast<std::size_t>(i)] = display.read_dac(i);
}

void black_out(Console& console) {
  console.wait_retrace();
  VgaDisplay& display = console.display();
  for (int i = 0; i < 256; ++i) display.write_dac(i, 0, 0, 0);
}

void fade_out(Console& console) {
  VgaDisplay& display = console.display();
  // The highest 6-bit level, 63, is at 0 after 63 passes, so the last changes nothing. The count
  // is fixed, so a dark palette takes as long as a bright one.
  for (int pass = 0; pass < fade_passes; ++pass) {
    // The DAC is rewritten during the retrace, so no pass shows half-dimmed.
    console.wait_retrace();
    for (int i = 1; i < 256; ++i) {
      // The DAC itself holds the progress: a level of 20 is read back as 19 on the second pass and
      // rests at 0 from the twentieth on.
      const DacEntry entry = display.read_dac(i);
      display.write_dac(i, step_down(entry.r6), step_down(entry.g6), step_down(entry.b6));
    }
  }
}

void fade_in(Console& console, const Dac& saved) {
  VgaDisplay& display = console.display();
  for (int pass = 0; pass < fade_passes; ++pass) {
    console.wait_retrace();
    for (int i = 0; i < 256; ++i) {
      // From black, a target of 40 is reached on pass 40 and held, so dim components settle before
      // bright ones.
      const DacEntry entry = display.read_dac(i);
      const DacEntry& target = saved[static_cast<std::size_t>(i)];
      display.write_dac(i, step_up(entry.r6, target.r6), step_up(entry.g6, target.g6),
                        step_up(entry.b6, target.b6));
    }
  }
}

}  // namespace velra
