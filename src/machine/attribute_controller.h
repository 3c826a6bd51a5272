// SPDX-License-Identifier: GPL-2.0-or-later
// The attribute controller (ports 0x3C0/0x3C1): how a text cell's attribute byte becomes the
// colours shown. Every picture of the text screen (terminal, pixels, render --ansi) takes a
// cell's colours from here; none decodes attribute bits itself. Pure.
#pragma once

#include <array>
#include <cstdint>

namespace velra {

// Palette registers 0-15 as mode 3 sets them: attribute colour -> DAC entry. Brown is 20, the
// bright colours 56-63; the program never reprograms them.
inline constexpr std::array<std::uint8_t, 16> default_attribute_palette = {
    0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

// A cell's colours as attribute colour numbers 0-15 (indices into the palette registers).
struct CellColours {
  std::uint8_t foreground = 7;
  std::uint8_t background = 0;
  // A blinking character in its off phase: drawn as a blank in the background colour.
  bool hidden = false;

  // The colour the character's strokes show in: the background while hidden.
  constexpr std::uint8_t shown_foreground() const { return hidden ? background : foreground; }
  bool operator==(const CellColours&) const = default;
};

inline constexpr std::uint8_t attribute_blink_bit = 0x80;

// Bits 0-3 are the foreground, bits 4-6 the background. Bit 7 blinks the character while the
// blink switch is on (hidden in the off phase of the blink counter) and otherwise selects the
// bright backgrounds 8-15.
constexpr CellColours cell_colours(std::uint8_t attribute, bool blink_enabled, bool blink_shown) {
  const bool bit_7 = (attribute & attribute_blink_bit) != 0;
  CellColours colours;
  colours.foreground = static_cast<std::uint8_t>(attribute & 0x0f);
  colours.background = static_cast<std::uint8_t>(((attribute >> 4) & 0x07) |
                                                 (bit_7 && !blink_enabled ? 0x08 : 0x00));
  colours.hidden = bit_7 && blink_enabled && !blink_shown;
  return colours;
}

// Whether the cell changes with the blink phase.
constexpr bool cell_blinks(std::uint8_t attribute, bool blink_enabled) {
  return blink_enabled && (attribute & attribute_blink_bit) != 0;
}

}  // namespace velra
