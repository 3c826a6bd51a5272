// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/terminal/codec/palette_encoder.h"

#include "host/terminal/codec/decimal_text.h"

namespace velra::terminal {
namespace {

// Compares the colours a frame uses with those recorded as held by the terminal and writes the
// differences as a single OSC 4 string. The record is updated along the way, so a repeat call with
// the same screen appends nothing.
void append_hex_byte(std::string& out, std::uint8_t value) {
  constexpr std::string_view digits = "0123456789abcdef";
  out += digits[value >> 4];
  out += digits[value & 15];
}

}  // namespace

void append_palette_changes(std::string& out, const TermScreen& next, TerminalPalette& held) {
  if (!next.palette_mode) return;
  bool first = true;
  for (int colour = 0; colour < 16; ++colour) {
    const auto bit = static_cast<std::uint16_t>(1u << colour);
    if ((next.palette_used & bit) == 0) continue;
    const Rgb wanted = next.palette[static_cast<std::size_t>(colour)];
    if ((held.known & bit) != 0 && held.entries[static_cast<std::size_t>(colour)] == wanted) {
      continue;
    }
    // Every changed entry in one string: index;colour pairs follow each other.
    out += first ? "\x1b]4;" : ";";
    first = false;
    append_number(out, terminal_palette_index(colour));
    out += ";rgb:";
    append_hex_byte(out, wanted.r8);
    out += '/';
    append_hex_byte(out, wanted.g8);
    out += '/';
    append_hex_byte(out, wanted.b8);
    held.entries[static_cast<std::size_t>(colour)] = wanted;
    // Marked as held once appended, not once sent: if `out` is dropped, the entry is skipped until
    // its colour changes or forget() is called.
    held.known |= bit;
  }
  if (!first) out += "\x1b\\";
}

}  // namespace velra::terminal
