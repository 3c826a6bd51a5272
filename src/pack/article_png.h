// SPDX-License-Identifier: GPL-2.0-or-later
// An article's cells as one tall PNG picture, 80 columns of 9x16 cells, through the adapter's
// pixel renderer and its PNG writer. Pure: bytes out.
#pragma once

#include <cstdint>
#include <vector>

#include "pack/article_cells.h"

namespace velra::pack {

// `aspect` stretches the rows to the 4:3 monitor's shape (400 lines shown as 540), as the
// window front end shows them. Empty if the PNG cannot be made.
std::vector<std::uint8_t> article_to_png(const ArticleCells& article, bool aspect);

}  // namespace velra::pack
