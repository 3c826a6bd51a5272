// SPDX-License-Identifier: GPL-2.0-or-later
// A whole article drawn as velra draws it, one row per line from its first line down: the
// viewer's own row drawing (pipe colours, or auto colour in a scheme) on the emulated adapter,
// with a line that runs past column 80 spilling onto the rows below as it does on screen.
// It reads no files; loading the article is the caller's job.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/vga_display.h"
#include "pack/failure.h"

namespace velra::pack {

struct ArticleCells {
  int rows = 0;
  std::vector<Cell> cells;  // rows * 80, row by row
  Dac dac;                  // the text colours they are shown in

  const Cell& at(int row, int column) const {
    return cells[static_cast<std::size_t>(row * VgaDisplay::columns + column)];
  }
};

// `auto_scheme` 0 draws pipe colours; 1-5 auto colour in that scheme, as after Tab on the
// opened article. Colours start as the viewer opens an article: light cyan on black.
ArticleCells draw_article_cells(const std::vector<std::string>& lines, int auto_scheme);

// The article's lines as velra loads them from the pack in `folder` (cut to 179 characters,
// at most 1199 lines), or a message: no data file, or no block with this key.
[[nodiscard]] std::optional<Failure> load_article_lines(const std::string& folder,
                                                        std::string_view key,
                                                        std::vector<std::string>& lines);

}  // namespace velra::pack
