// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/terminal/codec/terminal_colour.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace velra::terminal {
namespace {

// Picks a colour depth from the terminal's environment and reduces 24-bit colours to what that
// depth can show. shown_colour ties the conversions together: it takes a colour to a palette
// number and back, so colours that land on the same entry compare equal. Candidates are weighed by
// squared RGB distance, and no state is kept between calls.
constexpr std::array<std::uint8_t, 6> cube_levels = {0, 95, 135, 175, 215, 255};

// The cube levels are 40 apart only from 95 up, so the two lowest steps have their own limits.
// Above them the division switches halfway: 154 gives step 2 (135), 155 gives step 3 (175).
int cube_step(int v) {
  return v < 48 ? 0 : v < 114 ? 1 : (v - 35) / 40;
}

int distance2(Rgb a, Rgb b) {
  const int dr = a.r8 - b.r8;
  const int dg = a.g8 - b.g8;
  const int db = a.b8 - b.b8;
  return dr * dr + dg * dg + db * db;
}

// An unset variable reads as empty, since a string_view must not be built from null. The view
// points into the environment itself, so it must not outlive a change to that variable.
std::string_view environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string_view{} : std::string_view(value);
}

bool ends_with(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

}  // namespace

ColourDepth choose_colour_depth(const TerminalEnvironment& environment) {
  // GNU screen 4 garbles 38;2 into other attributes, whatever the outer terminal can do.
  if (environment.in_gnu_screen) return ColourDepth::indexed_256;
  // Tested before COLORTERM, so a truecolor value there cannot raise the console above 16 colours.
  if (environment.term == "linux") return ColourDepth::ansi_16;
  if (environment.colorterm == "truecolor" || environment.colorterm == "24bit") {
    return ColourDepth::direct_24;
  }
  const std::string_view term = environment.term;
  if (ends_with(term, "-direct") || term == "xterm-kitty" || term == "alacritty" ||
      term.starts_with("foot") || term == "wezterm" || term == "xterm-ghostty") {
    return ColourDepth::direct_24;
  }
  if (term.find("256color") != std::string_view::npos) return ColourDepth::indexed_256;
  return ColourDepth::ansi_16;
}

ColourDepth environment_colour_depth() {
  return choose_colour_depth(
      {environment("TERM"), environment("COLORTERM"), !environment("STY").empty()});
}

std::uint8_t rgb_to_256(Rgb colour) {
  const int qr = cube_step(colour.r8);
  const int qg = cube_step(colour.g8);
  const int qb = cube_step(colour.b8);
  const Rgb cube{cube_levels[static_cast<std::size_t>(qr)],
                 cube_levels[static_cast<std::size_t>(qg)],
                 cube_levels[static_cast<std::size_t>(qb)]};
  const int average = (colour.r8 + colour.g8 + colour.b8) / 3;
  // Rounds to the nearest ramp level, 8 to 238 in tens: 132 gives step 12 (128), 133 gives step 13
  // (138). The clamp holds white, which would be step 25, at 23.
  const int grey_step = std::clamp((average - 3) / 10, 0, 23);
  const auto grey_level = static_cast<std::uint8_t>(8 + 10 * grey_step);
  const Rgb grey{grey_level, grey_level, grey_level};
  if (distance2(grey, colour) < distance2(cube, colour)) {
    return static_cast<std::uint8_t>(232 + grey_step);
  }
  return static_cast<std::uint8_t>(16 + 36 * qr + 6 * qg + qb);
}

Rgb rgb_of_256(std::uint8_t index) {
  if (index >= 232) {
    const auto level = static_cast<std::uint8_t>(8 + 10 * (index - 232));
    return {level, level, level};
  }
  if (index >= 16) {
    const int i = index - 16;
    return {cube_levels[static_cast<std::size_t>(i / 36)],
            cube_levels[static_cast<std::size_t>(i / 6 % 6)],
            cube_levels[static_cast<std::size_t>(i % 6)]};
  }
  // Swapping bits 0 and 2 is its own inverse, so the same function also turns ANSI numbers into
  // VGA ones.
  return rgb_of_vga_colour(vga_to_ansi(static_cast<std::uint8_t>(index)));
}

Rgb rgb_of_vga_colour(std::uint8_t colour) {
  colour &= 15;
  if (colour == 6) return {0xaa, 0x55, 0x00};
  // Bit 3 lifts all three channels: colour 12 is ff,55,55.
  const std::uint8_t bright = (colour & 8) ? 0x55 : 0x00;
  const auto level = [&](int bit) {
    return static_cast<std::uint8_t>(((colour & bit) ? 0xaa : 0x00) + bright);
  };
  return {level(4), level(2), level(1)};
}

std::uint8_t nearest_vga_colour(Rgb colour) {
  std::uint8_t best = 0;
  int best_distance = distance2(rgb_of_vga_colour(0), colour);
  for (std::uint8_t c = 1; c < 16; ++c) {
    const int d = distance2(rgb_of_vga_colour(c), colour);
    // Strictly less, so a tie keeps the lower number.
    if (d < best_distance) {
      best = c;
      best_distance = d;
    }
  }
  return best;
}

Rgb shown_colour(Rgb colour, ColourDepth depth) {
  switch (depth) {
    case ColourDepth::direct_24:
      return colour;
    case ColourDepth::indexed_256:
      return rgb_of_256(rgb_to_256(colour));
    case ColourDepth::ansi_16:
      break;
  }
  return rgb_of_vga_colour(nearest_vga_colour(colour));
}

}  // namespace velra::terminal
