// SPDX-License-Identifier: GPL-2.0-or-later
// Turns one terminal screen into the bytes that bring a terminal from the screen it shows to
// the next: changed cells only, colours coalesced, whole-row moves as scrolls, margins only when
// they change, all inside synchronized-output brackets. Pure: returns bytes, writes nothing.
#pragma once

#include <optional>
#include <string>

#include "host/terminal/codec/colour_escapes.h"
#include "host/terminal/codec/palette_encoder.h"
#include "host/terminal/codec/terminal_colour.h"
#include "host/terminal/codec/terminal_screen.h"

namespace velra::terminal {

struct EncoderOptions {
  ColourDepth depth = ColourDepth::direct_24;
  bool utf8 = true;
  // The terminal erases in the current background (xterm, tmux, the Linux console): a row's
  // trailing blanks go as one erase. GNU screen erases in its default colours unless told.
  bool erase_in_colour = true;
};

// The strings a frame is built in, kept from frame to frame: once they have grown to a frame's
// size, encoding needs no memory of its own.
struct FrameBuffers {
  std::string out;  // what goes on the wire; encode_frame appends to it
  std::string plain;
  std::string scrolled;
  // Room for the largest 80x25 frame at any depth, obtained once.
  void reserve();
};

// `shown` is what the terminal shows, or null when that is unknown (start, resize, resume):
// then every cell is written. Appends nothing when the terminal already shows `next`.
// In palette mode the entries whose colour changed go first, as one OSC 4 inside the frame,
// and the frame's end follows them (xterm repaints after an OSC 4 only once more output comes).
void encode_frame(const TermScreen* shown, const TermScreen& next, const EncoderOptions& options,
                  Pen& pen, TerminalPalette& palette, FrameBuffers& buffers);
// The same, into a string of its own.
std::string encode_frame(const TermScreen* shown, const TermScreen& next,
                         const EncoderOptions& options, Pen& pen, TerminalPalette& palette);
// For terminals in cell mode, whose palette is never set.
std::string encode_frame(const TermScreen* shown, const TermScreen& next,
                         const EncoderOptions& options, Pen& pen);

// The glyph of a CP437 code as the terminal gets it.
void append_glyph(std::string& out, std::uint8_t code, bool utf8);

}  // namespace velra::terminal
