// SPDX-License-Identifier: GPL-2.0-or-later
// Draws the exit logo, the pack's name in rounded glowing letters, and computes its palette, a
// ramp from black through blue and cyan to white. Pure functions of nothing: same data each run.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace velra::picture {

inline constexpr int logo_width_px = 110;
inline constexpr int logo_height_px = 31;

// Colour indices, row by row (y * 110 + x): brighter nearer the middle of each stroke.
std::vector<std::uint8_t> draw_logo();
// The same values in the order the exit draws them: column by column, top to bottom.
std::vector<std::uint8_t> logo_by_columns(const std::vector<std::uint8_t>& rows);

// 256 entries of 6-bit red, green, blue.
std::array<std::uint8_t, 768> logo_palette_values();

}  // namespace velra::picture
