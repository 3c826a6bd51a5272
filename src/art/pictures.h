// SPDX-License-Identifier: GPL-2.0-or-later
// The built-in artwork as packed data: seven 80x25 screen pictures, the exit logo and its
// palette. Data only, generated at build time from src/art; nothing here draws.
#pragma once

#include <cstdint>
#include <span>

namespace velra::art {

// Packed screen pictures, for decode_screen.
std::span<const std::uint8_t> main_screen();
std::span<const std::uint8_t> viewer_frame();
std::span<const std::uint8_t> help_page();
std::span<const std::uint8_t> notes_page();
std::span<const std::uint8_t> intro_picture();
std::span<const std::uint8_t> exit_art_a();
std::span<const std::uint8_t> exit_art_b();

// 110 x 31 = 3410 colour indices, column by column, each column top to bottom.
std::span<const std::uint8_t> logo_pixels();
// 256 DAC entries of red, green, blue at 6 bits, in the order the DAC is loaded.
std::span<const std::uint8_t, 768> logo_palette();

}  // namespace velra::art
