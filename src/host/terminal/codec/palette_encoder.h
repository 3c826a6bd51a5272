// SPDX-License-Identifier: GPL-2.0-or-later
// Palette mode's colour changes: the terminal's 16 indexed colours set from the DAC with OSC 4,
// only the entries the screen shows and whose colour the terminal does not hold yet. Pure.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/terminal/codec/terminal_colour.h"
#include "host/terminal/codec/terminal_screen.h"

namespace velra::terminal {

// Puts the user's own colours back.
inline constexpr std::string_view palette_reset = "\x1b]104\x1b\\";

// The colours the terminal's entries hold as far as the bytes sent tell, by attribute colour.
struct TerminalPalette {
  std::array<Rgb, 16> entries{};
  std::uint16_t known = 0;  // bit n: entries[n] is what the terminal holds
  // After a reset, a resume or a repaint: nothing sent before counts.
  void forget() { known = 0; }
};

// The terminal's own index for an attribute colour: ANSI numbers red and blue the other way.
constexpr int terminal_palette_index(int colour) {
  return vga_to_ansi(static_cast<std::uint8_t>(colour));
}

// Appends one OSC 4 setting every entry `next` shows whose colour `held` lacks, and records
// them as held. Appends nothing when the terminal already shows every one of them.
void append_palette_changes(std::string& out, const TermScreen& next, TerminalPalette& held);

}  // namespace velra::terminal
