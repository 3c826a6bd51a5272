// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/article_html.h"

#include <cstdio>

#include "core/code_page_437.h"
#include "machine/attribute_controller.h"
#include "machine/vga_display.h"

namespace velra::pack {
namespace {

// Blinking is off in the viewer, so bit 7 is a bright background, as the canvas shows.
CellColours viewer_colours(const Cell& cell) {
  return cell_colours(cell.attr, false, true);
}

// Counts bit 7 as background, so a blank with attribute 0x80 has background 8 and is kept, while
// one with 0x07 can be trimmed.
bool is_blank_on_black(const Cell& cell) {
  return is_blank_glyph(cell.ch) && viewer_colours(cell).background == 0;
}

std::string hex_colour(const DacEntry& entry) {
  // Eight bytes hold the hash, six hex digits and the terminating null.
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", dac_level_8(entry.r6), dac_level_8(entry.g6),
                dac_level_8(entry.b6));
  return text;
}

}  // namespace

// Going byte by byte is sound for UTF-8: each byte of a multi-byte character is 0x80 or above, so
// it can't match one of these ASCII characters.
std::string html_escaped(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (const char c : utf8) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string cp437_as_unicode(std::string_view cp437) {
  std::string out;
  // The cast keeps bytes from 128 up positive where char is signed; 219 would otherwise reach the
  // table as -37.
  for (const char c : cp437) out += encode_utf8(cp437_to_unicode(static_cast<std::uint8_t>(c)));
  return out;
}

std::string article_cells_html(const ArticleCells& article) {
  std::string out;
  for (int row = 0; row < article.rows; ++row) {
    // A row blank to its first column ends at 0 and gives just its line feed, so later rows keep
    // their place.
    int end = VgaDisplay::columns;
    while (end > 0 && is_blank_on_black(article.at(row, end - 1))) --end;
    // No 8-bit attribute equals -1, so the first cell written opens a span. Starting afresh on
    // each row keeps a span from crossing a line feed.
    int open_attr = -1;
    for (int column = 0; column < end; ++column) {
      const Cell& cell = article.at(row, column);
      if (cell.attr != open_attr) {
        const CellColours colours = viewer_colours(cell);
        if (open_attr >= 0) out += "</span>";
        out += "<span class=\"c" + std::to_string(colours.foreground);
        // Black gets no class here, which matches colour_classes_css giving no rule for b0.
        if (colours.background != 0) out += " b" + std::to_string(colours.background);
        out += "\">";
        open_attr = cell.attr;
      }
      std::string glyph = encode_utf8(cp437_to_unicode(cell.ch));
      out += html_escaped(glyph);
    }
    if (open_attr >= 0) out += "</span>";
    out += '\n';
  }
  return out;
}

std::string colour_classes_css(const Dac& dac, std::string_view scope) {
  std::string css;
  for (int colour = 0; colour < 16; ++colour) {
    const std::string rgb = hex_colour(text_colour(dac, colour));
    // The scope is joined on as it stands, so it must bring its own trailing space: ".velra-text "
    // gives ".velra-text .c1", a descendant, while without the space both classes would have to be
    // on one element.
    css += std::string(scope) + ".c" + std::to_string(colour) + "{color:" + rgb + "}";
    if (colour > 0) {
      css += std::string(scope) + ".b" + std::to_string(colour) + "{background:" + rgb + "}";
    }
  }
  return css;
}

}  // namespace velra::pack
