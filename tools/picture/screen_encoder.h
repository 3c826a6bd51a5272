// SPDX-License-Identifier: GPL-2.0-or-later
// Packs a grid of text cells, 80 to a row, into the screen picture byte format the decoder
// reads. Pure: no I/O. Blanks on black at the ends of rows are left out (they show through).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "machine/vga_display.h"

namespace velra::picture {

// `cells` holds whole rows of 80. The result, decoded over blanks on black, shows the grid.
std::vector<std::uint8_t> encode_screen(std::span<const Cell> cells);

// A blank shows only its background (bits 4-7), so two blanks look alike whatever their
// foreground; a blank on black looks like a cell the picture leaves unwritten.
bool looks_alike(Cell a, Cell b);

}  // namespace velra::picture
