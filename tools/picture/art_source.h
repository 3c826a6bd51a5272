// SPDX-License-Identifier: GPL-2.0-or-later
// Reads a picture's readable source (a legend, a glyph layer in code page 437 as UTF-8, and a
// colour layer of legend keys) into a grid of cells. Pure text in, cells out; no files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "machine/vga_display.h"

namespace velra::picture {

struct ArtGrid {
  std::vector<Cell> cells;  // rows of 80
  int rows = 0;
  std::string error;  // empty when the source was read; else "line N: what is wrong"
  bool ok() const { return error.empty(); }
};

ArtGrid parse_art_source(std::string_view text);

// "white", "light-cyan", ... or "0"-"15"; -1 when it is neither.
int colour_from_name(std::string_view name);

}  // namespace velra::picture
