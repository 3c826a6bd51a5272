// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/article_ansi.h"

#include "host/terminal/codec/colour_escapes.h"
#include "host/terminal/codec/frame_encoder.h"
#include "machine/attribute_controller.h"

namespace velra::pack {

std::string article_to_ansi(const ArticleCells& article, terminal::ColourDepth depth) {
  std::string out;
  out.reserve(static_cast<std::size_t>(article.rows) * 200);
  for (int row = 0; row < article.rows; ++row) {
    // Each row starts from the terminal's own colours, after the reset that ends the last.
    terminal::Pen pen;
    for (int column = 0; column < VgaDisplay::columns; ++column) {
      const Cell& cell = article.at(row, column);
      // Blinking is off in the viewer, so bit 7 is a bright background.
      const CellColours colours = cell_colours(cell.attr, false, true);
      const terminal::Rgb fg =
          terminal::rgb_from_dac(text_colour(article.dac, colours.shown_foreground()));
      const terminal::Rgb bg = terminal::rgb_from_dac(text_colour(article.dac, colours.background));
      // The cell as written, not its seen form: a half block in one colour is still a half
      // block on the wire, and its strokes need their colour.
      terminal::append_pen_change(out, terminal::TermCell{cell.ch, fg, bg}, pen, depth);
      terminal::append_glyph(out, cell.ch, true);
    }
    out += "\x1b[0m\n";
  }
  return out;
}

}  // namespace velra::pack
