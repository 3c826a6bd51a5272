// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/article_ans.h"

#include <array>

#include "host/terminal/codec/terminal_colour.h"
#include "machine/vga_display.h"

namespace velra::pack {
namespace {

constexpr int columns = VgaDisplay::columns;

// A PC colour's digit in ANSI's numbering (red first).
char ansi_digit_of_pc(int colour) {
  return static_cast<char>('0' + terminal::vga_to_ansi(static_cast<std::uint8_t>(colour & 7)));
}

constexpr std::uint8_t full_block = 219;

// What an ANSI viewer shows of a cell: its foreground only for a full block, its background
// only for a blank, both otherwise.
bool shows_fg(const Cell& cell) {
  return !is_blank_glyph(cell.ch);
}
bool shows_bg(const Cell& cell) {
  return cell.ch != full_block;
}

// The pen as the file has set it; a viewer starts in light grey on black.
struct Pen {
  int fg = 7;
  int bg = 0;
};

void set_pen(std::string& out, Pen& pen, int fg, int bg) {
  if (fg == pen.fg && bg == pen.bg) return;
  out += "\x1b[";
  const bool bright = fg > 7;
  const bool was_bright = pen.fg > 7;
  bool first = true;
  const auto part = [&](std::string_view text) {
    if (!first) out += ';';
    out += text;
    first = false;
  };
  if (was_bright && !bright) {
    // Only a reset ends bold in ANSI.SYS's dialect; the colours then start over.
    part("0");
    pen = Pen{};
  }
  if (bright && !was_bright) part("1");
  if ((fg & 7) != (pen.fg & 7)) part(std::string{'3', ansi_digit_of_pc(fg)});
  if (bg != pen.bg) part(std::string{'4', ansi_digit_of_pc(bg)});
  out += 'm';
  pen.fg = fg;
  pen.bg = bg;
}

}  // namespace

std::uint8_t ans_glyph(std::uint8_t ch) {
  switch (ch) {
    case 0:
    case 255:
      return ' ';
    case 9:  // "○": a tab
      return 'o';
    case 10:  // "◙": a line feed
      return 219;
    case 13:      // "♪": a carriage return
      return 14;  // "♫"
    case 26:      // "→": the end of the text
      return 16;  // "►"
    case 27:      // "←": the start of a sequence
      return 17;  // "◄"
    default:
      return ch;
  }
}

AnsFile article_to_ans(const ArticleCells& article, SauceRecord sauce, std::string_view date) {
  AnsFile file;
  std::string& out = file.bytes;
  out.reserve(static_cast<std::size_t>(article.rows) * 120 + 256);
  Pen pen;
  out += "\x1b[0m";
  for (int row = 0; row < article.rows; ++row) {
    // Blanks on black at the end of a row are what the viewer shows anyway; every row still
    // writes one cell, so that a viewer counts the empty rows at the end.
    int last = columns;
    while (last > 1) {
      const Cell& cell = article.at(row, last - 1);
      if (!(is_blank_glyph(cell.ch) && (cell.attr & 0x70) == 0)) break;
      --last;
    }
    for (int column = 0; column < last; ++column) {
      const Cell& cell = article.at(row, column);
      // Blinking is off in the viewer, and pipe codes never set bit 7: backgrounds are 0-7.
      const int fg = shows_fg(cell) ? cell.attr & 15 : pen.fg;
      const int bg = shows_bg(cell) ? (cell.attr >> 4) & 7 : pen.bg;
      set_pen(out, pen, fg, bg);
      const std::uint8_t written = ans_glyph(cell.ch);
      if (written != cell.ch && !is_blank_glyph(cell.ch)) {
        file.replaced.push_back({row + 1, column + 1, cell.ch, written});
      }
      out += static_cast<char>(written);
    }
    // A row written to the last column has moved the cursor to the next row already, as DOS's
    // ANSI driver does: a line end after it would leave an empty row.
    if (last < columns) out += "\r\n";
  }
  out += "\x1b[0m";
  sauce.data_type = 1;
  sauce.file_type = 1;
  sauce.width = columns;
  sauce.rows = static_cast<std::uint16_t>(article.rows);
  sauce.ice_colours = false;
  sauce.font = "IBM VGA";
  const auto text_size = static_cast<std::uint32_t>(out.size());
  out += sauce_bytes(sauce, text_size, date);
  return file;
}

}  // namespace velra::pack
