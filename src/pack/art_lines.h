// SPDX-License-Identifier: GPL-2.0-or-later
// ANSI art cells written as article lines with pipe codes, so that velra's viewer draws each
// row as the art has it: at most one code before a character, 79 characters a line codes
// included, every line ending in black and setting its own colours where it can, so that it
// looks the same at every scroll position and leaves no text behind. Pure: cells in, lines
// and notes out.
#pragma once

#include <string>
#include <vector>

#include "pack/ansi_art_reader.h"

namespace velra::pack {

struct ArtLines {
  std::vector<std::string> lines;  // code page 437, one per row of the art
  std::vector<ArtNote> notes;      // what could not be drawn exactly, at the art's bytes
  int cells_shown_otherwise = 0;   // of the rows' 80 columns, those the notes speak of
  int codes_a_row = 0;             // the most codes a line takes: the art keeps 80 - 6x columns
};

ArtLines art_to_lines(const AnsiArt& art);

// A character velra's console acts on instead of drawing (the bell's and backspace's glyphs)
// replaced by one that looks like it; others as they are.
std::uint8_t drawable_glyph(std::uint8_t ch);

}  // namespace velra::pack
