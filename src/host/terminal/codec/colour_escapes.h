// SPDX-License-Identifier: GPL-2.0-or-later
// The one writer of colour escapes: the SGR that brings the terminal's pen to a cell's colours,
// at the colour depth the terminal has. The frame encoder, the final screen and velra-pack's
// render --ansi all colour their cells through it. Pure: appends bytes, writes nothing.
#pragma once

#include <optional>
#include <string>

#include "host/terminal/codec/terminal_colour.h"
#include "host/terminal/codec/terminal_screen.h"

namespace velra::terminal {

// The terminal's current colours as far as the bytes sent so far tell; unknown after a reset.
struct Pen {
  std::optional<Rgb> fg;
  std::optional<Rgb> bg;
};

// Brings the pen to a cell's colours with a single SGR, sending only what shows (a blank has no
// foreground, a full block no background).
void append_pen_change(std::string& out, const TermCell& cell, Pen& pen, ColourDepth depth);
// The SGR parameters that select a colour at this depth ("38;2;r;g;b", "38;5;n", "3n" ...).
void append_colour(std::string& out, Rgb colour, bool foreground, ColourDepth depth);

}  // namespace velra::terminal
