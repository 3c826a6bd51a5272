// SPDX-License-Identifier: GPL-2.0-or-later
// Code page 437 glyphs for the terminal: each of the 256 codes as UTF-8 (or as ASCII when the
// locale cannot show UTF-8). No code maps to a control byte.
#pragma once

#include <cstdint>
#include <string_view>

namespace velra::terminal {

// The glyph of a cell's character: 0x00-0x1F and 0x7F are the IBM symbols, 0x00 and 0xFF blanks.
std::string_view cp437_to_utf8(std::uint8_t code);
// A printable ASCII stand-in that reads as the glyph: arrows and triangles as ^ v < >, box lines
// as + - = |, blocks and shades as #, letters unaccented.
char cp437_to_ascii(std::uint8_t code);

}  // namespace velra::terminal
