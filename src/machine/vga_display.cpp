// SPDX-License-Identifier: GPL-2.0-or-later
#include "machine/vga_display.h"

#include <algorithm>

namespace velra {

namespace {

constexpr std::uint8_t mask6(int value) {
  return static_cast<std::uint8_t>(value & 0x3f);
}

// EGA colour k: bits 0-2 give blue, green, red at 2/3, bits 3-5 add them at 1/3.
DacEntry ega_colour(int k) {
  auto level = [k](int high_bit, int low_bit) {
    return mask6(((k >> high_bit) & 1) * 42 + ((k >> low_bit) & 1) * 21);
  };
  return DacEntry{level(2, 5), level(1, 4), level(0, 3)};
}

}  // namespace

Dac default_text_dac() {
  Dac dac{};
  for (int k = 0; k < 64; ++k) dac[static_cast<std::size_t>(k)] = ega_colour(k);
  return dac;
}

Dac default_graphics_dac() {
  Dac dac{};
  // The first 16 entries are the text colours as the attribute palette picks them.
  const Dac ega = default_text_dac();
  for (std::size_t i = 0; i < 16; ++i) dac[i] = ega[default_attribute_palette[i]];
  constexpr std::array<std::uint8_t, 16> greys = {0,  5,  8,  11, 14, 17, 20, 24,
                                                  28, 32, 36, 40, 45, 50, 56, 63};
  for (std::size_t i = 0; i < 16; ++i) dac[16 + i] = DacEntry{greys[i], greys[i], greys[i]};
  // Nine hue wheels of 24: three brightnesses, each at three saturations.
  constexpr std::uint8_t levels[9][5] = {
      {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
      {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
      {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
  // Positions into a level row for red, green, blue around the wheel.
  constexpr std::uint8_t wheel[24][3] = {
      {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
      {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
      {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4}};
  std::size_t index = 32;
  for (const auto& level : levels) {
    for (const auto& hue : wheel) {
      dac[index++] = DacEntry{level[hue[0]], level[hue[1]], level[hue[2]]};
    }
  }
  return dac;  // 248-255 stay black
}

CursorLines cursor_lines_of(std::uint16_t shape) {
  const int start = (shape >> 8) & 0x1f;
  const int end = shape & 0x1f;
  constexpr int last = cell_scan_lines - 1;
  // Only a shape inside the old 8-line cell is converted.
  if (start > 7 || end > 7 || end < start) return {start, end};
  // Lines in the top half stay where they are.
  if (end <= 3) return {start, end};
  // A block from the top or the middle down to the bottom keeps its proportion.
  if (start + 2 < end) return {start > 2 ? (last + 1) / 2 : start, last};
  // An underline stays an underline of the same thickness, one line above the bottom.
  return {start - end + last - 1, last - 1};
}

void VgaDisplay::set_video_mode(std::uint8_t mode) {
  mode_ = mode;
  display_start_row_ = 0;
  if (mode == video_mode::graphics_320x200) {
    frame_buffer_.fill(0);
    dac_ = default_graphics_dac();
  } else {
    mode_ = video_mode::text_80x25;
    cells_.fill(Cell{0x20, 0x07});
    dac_ = default_text_dac();
    cursor_shape_ = 0x0607;
    cursor_cell_ = 0;
    blink_enabled_ = true;
  }
}

void VgaDisplay::set_display_start(int row) {
  // The start address register is 16 bits of cells; keep 25 whole rows inside the memory.
  display_start_row_ = std::clamp(row, 0, row_count - visible_rows);
}

void VgaDisplay::write_dac(int index, int r6, int g6, int b6) {
  dac_[static_cast<std::size_t>(index & 0xff)] = DacEntry{mask6(r6), mask6(g6), mask6(b6)};
}

void VgaDisplay::load_dac(std::span<const std::uint8_t, 768> values) {
  for (std::size_t i = 0; i < 256; ++i) {
    write_dac(static_cast<int>(i), values[i * 3], values[i * 3 + 1], values[i * 3 + 2]);
  }
}

}  // namespace velra
