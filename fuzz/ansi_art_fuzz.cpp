// SPDX-License-Identifier: GPL-2.0-or-later
// ANSI art import on arbitrary bytes: the reader keeps its bounds whatever the sequences ask;
// the article lines keep velra's rules (79 characters, no byte the console or the data file's
// reader acts on) and velra's viewer draws them as the art, but for the cells the notes own up
// to; art it shows whole, written back as .ans and imported again, gives the same lines.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "pack/ansi_art_reader.h"
#include "pack/art_lines.h"
#include "pack/article_ans.h"
#include "pack/article_cells.h"

namespace {

void fail(const char* what) {
  std::fprintf(stderr, "mismatch: %s\n", what);
  std::abort();
}

bool blank(std::uint8_t ch) {
  return ch == 0 || ch == ' ' || ch == 255;
}

int uniform(std::uint8_t ch, int fg, int bg) {
  if (blank(ch)) return bg;
  if (ch == 219) return fg;
  return fg == bg ? bg : -1;
}

bool alike(std::uint8_t ch, int fg, int bg, const velra::Cell& drawn) {
  const int drawn_fg = drawn.attr & 15;
  const int drawn_bg = (drawn.attr >> 4) & 7;
  const int wanted = uniform(ch, fg, bg);
  if (wanted >= 0) return uniform(drawn.ch, drawn_fg, drawn_bg) == wanted;
  return drawn.ch == ch && drawn_fg == fg && drawn_bg == bg;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velra::pack;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const AnsiArt art = read_ansi_art(bytes);
  if (art.rows < 0 || art.rows > AnsiArt::max_rows) fail("rows out of bounds");
  if (art.cells.size() != static_cast<std::size_t>(art.rows) * AnsiArt::kept_columns) {
    fail("cells and rows disagree");
  }
  for (const ArtCell& cell : art.cells) {
    if (cell.fg > 15 || cell.bg > 7) fail("a colour pipe codes cannot give");
  }
  for (const ArtNote& note : art.notes) {
    if (note.offset > art.text.size()) fail("a note past the text");
  }
  // Drawing is the costly part: a few dozen rows say as much as a thousand.
  if (art.rows > 60) return 0;
  const ArtLines lines = art_to_lines(art);
  if (lines.lines.size() != static_cast<std::size_t>(art.rows)) fail("a line per row");
  for (const std::string& line : lines.lines) {
    if (line.size() > 79) fail("a line longer than 79 characters");
    for (const char ch : line) {
      if (ch == 7 || ch == 8 || ch == 10 || ch == 13 || ch == 26) fail("a byte velra acts on");
    }
  }
  const velra::pack::ArticleCells drawn = draw_article_cells(lines.lines, 0);
  if (drawn.rows != art.rows) fail("the drawing has other rows");
  int otherwise = 0;
  for (int row = 0; row < art.rows; ++row) {
    for (int column = 0; column < AnsiArt::kept_columns; ++column) {
      const ArtCell& cell = art.at(row, column);
      const bool inside = column < art.width;
      const std::uint8_t ch = inside ? drawable_glyph(cell.ch) : ' ';
      otherwise +=
          alike(ch, inside ? cell.fg : 7, inside ? cell.bg : 0, drawn.at(row, column)) ? 0 : 1;
    }
  }
  if (otherwise != lines.cells_shown_otherwise) fail("cells drawn otherwise than owned up to");
  // Art velra shows whole, written as .ans and imported again, is the very same article. (Art
  // it shows otherwise may come back otherwise: the second import weighs its own costs.)
  if (lines.cells_shown_otherwise == 0) {
    const ArtLines again = art_to_lines(read_ansi_art(article_to_ans(drawn, {}, "").bytes));
    if (again.lines != lines.lines) fail("the second import gives other lines");
  }
  return 0;
}
