// SPDX-License-Identifier: GPL-2.0-or-later
// An article's cells as text for a terminal: each row its glyphs in UTF-8 with colour escapes,
// as the terminal front end writes them, then a reset and a line end. Pure: bytes out.
#pragma once

#include <string>

#include "host/terminal/codec/terminal_colour.h"
#include "pack/article_cells.h"

namespace velra::pack {

std::string article_to_ansi(const ArticleCells& article, terminal::ColourDepth depth);

}  // namespace velra::pack
