// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/article_ansi.h"

#include <optional>

#include "host/terminal/codec/frame_encoder.h"

namespace velra::pack {

std::string article_to_ansi(const ArticleCells& article, terminal::ColourDepth depth) {
  const auto colour_of = [&](std::uint8_t colour) {
    return terminal::rgb_from_dac(
        article.dac[VgaDisplay::attribute_palette[static_cast<std::size_t>(colour & 15)]]);
  };
  std::string out;
  out.reserve(static_cast<std::size_t>(article.rows) * 200);
  for (int row = 0; row < article.rows; ++row) {
    std::optional<terminal::Rgb> pen_fg;
    std::optional<terminal::Rgb> pen_bg;
    for (int column = 0; column < VgaDisplay::columns; ++column) {
      const Cell& cell = article.at(row, column);
      // Blinking is off in the viewer, so bit 7 is a bright background.
      const terminal::Rgb fg = colour_of(cell.attr & 15);
      const terminal::Rgb bg = colour_of(cell.attr >> 4);
      if (fg != pen_fg || bg != pen_bg) {
        out += "\x1b[";
        terminal::append_colour(out, fg, true, depth);
        out += ';';
        terminal::append_colour(out, bg, false, depth);
        out += 'm';
        pen_fg = fg;
        pen_bg = bg;
      }
      terminal::append_glyph(out, cell.ch, true);
    }
    out += "\x1b[0m\n";
  }
  return out;
}

}  // namespace velra::pack
