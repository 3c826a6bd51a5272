// SPDX-License-Identifier: GPL-2.0-or-later
// Unpacks a packed screen picture straight into the adapter's cell memory at a given row.
// Writes cells only: never touches the Console, its cursor or TextAttr.
#pragma once

#include <cstdint>
#include <span>

#include "machine/vga_display.h"

namespace velra {

// Byte codes of a packed screen picture; every other byte from 0x20 up is a character.
namespace screen_code {
inline constexpr std::uint8_t last_foreground = 0x0f;   // 0x00-0x0f: foreground colour
inline constexpr std::uint8_t first_background = 0x10;  // 0x10-0x17: background colour
inline constexpr std::uint8_t last_background = 0x17;
inline constexpr std::uint8_t new_line = 0x18;
inline constexpr std::uint8_t blank_run = 0x19;  // k: k + 1 blanks
inline constexpr std::uint8_t char_run = 0x1a;   // k, c: k + 1 copies of c
inline constexpr std::uint8_t toggle_bit7 = 0x1b;
inline constexpr std::uint8_t first_character = 0x20;
}  // namespace screen_code

// Decodes the whole image with its origin at the start of cell row `row`. Cells the image does
// not reach keep what they held. An image cut off inside a run stops there.
void decode_screen(VgaDisplay& display, std::span<const std::uint8_t> image, int row);

}  // namespace velra
