// SPDX-License-Identifier: GPL-2.0-or-later
// Colours on the wire: which colour depth a terminal gets, and the pure conversions from the
// adapter's DAC levels to 24-bit, xterm 256-colour and ANSI 16-colour numbers. No I/O; only
// environment_colour_depth reads the environment.
#pragma once

#include <cstdint>
#include <string_view>

#include "machine/vga_display.h"

namespace velra::terminal {

enum class ColourDepth { ansi_16, indexed_256, direct_24 };

struct Rgb {
  std::uint8_t r8 = 0;
  std::uint8_t g8 = 0;
  std::uint8_t b8 = 0;
  bool operator==(const Rgb&) const = default;
};

// What the environment tells about the terminal; velra has no other settings.
struct TerminalEnvironment {
  std::string_view term;
  std::string_view colorterm;
  bool in_gnu_screen = false;  // STY is set
};

ColourDepth choose_colour_depth(const TerminalEnvironment& environment);
// The depth for this process's TERM, COLORTERM and STY: what velra and velra-pack write in.
ColourDepth environment_colour_depth();

// The adapter's one 6-bit to 8-bit conversion, so a terminal shows what the window shows.
constexpr std::uint8_t level_8_from_6(std::uint8_t v6) {
  return dac_level_8(v6);
}
constexpr Rgb rgb_from_dac(DacEntry entry) {
  return {level_8_from_6(entry.r6), level_8_from_6(entry.g6), level_8_from_6(entry.b6)};
}

// The nearest of the xterm palette's colour cube (16-231) and grey ramp (232-255); never 0-15,
// whose look depends on the user's theme.
std::uint8_t rgb_to_256(Rgb colour);
Rgb rgb_of_256(std::uint8_t index);

// The nearest standard VGA text colour 0-15 (levels 00/55/AA/FF, brown AA5500).
std::uint8_t nearest_vga_colour(Rgb colour);
Rgb rgb_of_vga_colour(std::uint8_t colour);
// VGA numbers blue as 1 and red as 4, ANSI the other way round: bits 0 and 2 swap.
constexpr std::uint8_t vga_to_ansi(std::uint8_t colour) {
  return static_cast<std::uint8_t>((colour & 0x0a) | (colour & 1) << 2 | (colour & 4) >> 2);
}

// The colour the terminal will really show at this depth, so that frames compare by what is
// seen and a fade step that does not change the 256-colour pick costs nothing.
Rgb shown_colour(Rgb colour, ColourDepth depth);

}  // namespace velra::terminal
