// SPDX-License-Identifier: GPL-2.0-or-later
// An article's cells as an ANSI art file, as ANSI viewers and galleries take them: code page
// 437 bytes, SGR colours, CR LF after each row and a SAUCE record naming the piece. Pure:
// cells in, bytes out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pack/article_cells.h"
#include "pack/sauce_record.h"

namespace velra::pack {

// A cell whose glyph an ANSI file cannot carry (its byte moves the cursor, starts a sequence
// or ends the text) and the look-alike written instead; rows and columns from 1.
struct AnsReplacement {
  int row = 0;
  int column = 0;
  std::uint8_t glyph = 0;
  std::uint8_t written = 0;
};

struct AnsFile {
  std::string bytes;
  std::vector<AnsReplacement> replaced;
};

// `sauce` gives the title, author and group; the width, rows and the rest are the article's.
// `date` is the record's CCYYMMDD.
AnsFile article_to_ans(const ArticleCells& article, SauceRecord sauce, std::string_view date);

// The byte written for a glyph: itself, or the look-alike for one an ANSI file acts on.
std::uint8_t ans_glyph(std::uint8_t ch);

}  // namespace velra::pack
