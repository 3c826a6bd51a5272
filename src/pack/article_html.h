// SPDX-License-Identifier: GPL-2.0-or-later
// An article's cells as HTML text for a reader who wants real text: a row of cells a line,
// code page 437 as Unicode, each run of one colour pair a span whose classes name the text
// colour (c0-c15) and a background other than black (b1-b15). Pure: strings out.
#pragma once

#include <string>
#include <string_view>

#include "machine/vga_display.h"
#include "pack/article_cells.h"

namespace velra::pack {

// The HTML escapes for text and attribute values: & < > " and '.
std::string html_escaped(std::string_view utf8);

// Code page 437 bytes as UTF-8, through the one glyph table every front end uses.
std::string cp437_as_unicode(std::string_view cp437);

// The rows, each ended by a line feed, for a <pre>: trailing blanks on black are left out.
std::string article_cells_html(const ArticleCells& article);

// The CSS rules for the classes above, in the colours `dac` shows them in, each selector
// opened by `scope` (".velra-text ").
std::string colour_classes_css(const Dac& dac, std::string_view scope);

}  // namespace velra::pack
