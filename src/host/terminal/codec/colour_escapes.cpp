// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/terminal/codec/colour_escapes.h"

#include "host/terminal/codec/decimal_text.h"

namespace velra::terminal {
namespace {

// Builds the SGR sequences that take the terminal from the colours last sent to those a cell
// needs. append_pen_change picks which colours to send, and append_colour writes the parameters
// for one of them. Pen carries the state between calls, so it must follow one output stream in
// order.
constexpr std::uint8_t full_block = 0xdb;

}  // namespace

void append_pen_change(std::string& out, const TermCell& cell, Pen& pen, ColourDepth depth) {
  const bool need_fg = cell.glyph != 0x20 && pen.fg != cell.fg;
  const bool need_bg = cell.glyph != full_block && pen.bg != cell.bg;
  if (!need_fg && !need_bg) return;
  out += "\x1b[";
  if (need_fg) append_colour(out, cell.fg, true, depth);
  if (need_fg && need_bg) out += ';';
  if (need_bg) append_colour(out, cell.bg, false, depth);
  out += 'm';
  // A colour left out keeps its old pen value, so a later cell that shows it still sends it.
  if (need_fg) pen.fg = cell.fg;
  if (need_bg) pen.bg = cell.bg;
}

void append_colour(std::string& out, Rgb colour, bool foreground, ColourDepth depth) {
  switch (depth) {
    case ColourDepth::direct_24:
      out += foreground ? "38;2;" : "48;2;";
      append_number(out, colour.r8);
      out += ';';
      append_number(out, colour.g8);
      out += ';';
      append_number(out, colour.b8);
      return;
    case ColourDepth::indexed_256:
      out += foreground ? "38;5;" : "48;5;";
      append_number(out, rgb_to_256(colour));
      return;
    case ColourDepth::ansi_16:
      break;
  }
  const std::uint8_t ansi = vga_to_ansi(nearest_vga_colour(colour));
  // The Linux console shows 90-97 as bold, which then brightens every 30-37 after it: a normal
  // foreground turns the bold off first.
  if (foreground && (ansi & 8) == 0) out += "22;";
  // Bit 3 picks the bright range and the low three bits the colour: foreground 9 gives 91,
  // background 1 gives 41.
  const int base = (ansi & 8) ? (foreground ? 90 : 100) : (foreground ? 30 : 40);
  append_number(out, base + (ansi & 7));
}

}  // namespace velra::terminal
