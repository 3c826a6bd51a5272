// SPDX-License-Identifier: GPL-2.0-or-later
// An ANSI art file as ANSI editors save it (code page 437 bytes with ESC [ colour and cursor
// sequences, a SAUCE record at the end) read into a grid of cells, the way DOS's ANSI driver
// draws it: a line wraps at the file's width, LF starts the next row. What velra cannot show
// (blinking, a bright background, colours beyond 16) is noted where the file asks for it.
// Pure: bytes in, cells and notes out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pack/sauce_record.h"

namespace velra::pack {

// One character cell as the art draws it: foreground 0-15, background 0-7 (a bright one is
// already brought down and noted), and where in the file it was drawn.
struct ArtCell {
  std::uint8_t ch = ' ';
  std::uint8_t fg = 7;
  std::uint8_t bg = 0;
  std::uint32_t source = 0;  // offset of the byte that drew it, plus one; 0 for never drawn
  bool operator==(const ArtCell&) const = default;
};

// Something of the file that velra's article cannot hold as it is, at a byte of the file.
struct ArtNote {
  std::size_t offset = 0;
  std::string_view rule;
  std::string message;
};

struct AnsiArt {
  static constexpr int kept_columns = 80;  // the screen's width: columns beyond are cut
  static constexpr int max_rows = 1199;    // the most lines velra keeps of an article

  std::string_view text;  // the file's bytes before the SAUCE record (a view of the input)
  bool has_sauce = false;
  SauceRecord sauce;
  int width = 80;              // where a line wraps: the record's width, or 80
  int rows = 0;                // rows drawn on, from the first to the last one written
  std::vector<ArtCell> cells;  // rows * kept_columns, row by row
  std::vector<ArtNote> notes;  // in the order met

  const ArtCell& at(int row, int column) const {
    return cells[static_cast<std::size_t>(row) * kept_columns + static_cast<std::size_t>(column)];
  }
};

[[nodiscard]] AnsiArt read_ansi_art(std::string_view file);

// The 16 colours by name, as messages call them ("light cyan").
std::string_view colour_name(int colour);

}  // namespace velra::pack
