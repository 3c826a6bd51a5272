// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/article_cells.h"

#include <algorithm>
#include <memory>

#include "core/dos_text_file.h"
#include "core/random_generator.h"
#include "host/headless/headless_front_end.h"
#include "machine/console.h"
#include "viewer/article_loader.h"
#include "viewer/article_viewer.h"
#include "viewer/line_store.h"
#include "viewer/pipe_renderer.h"

namespace velra::pack {
namespace {

constexpr int columns = VgaDisplay::columns;
constexpr int console_rows = VgaDisplay::visible_rows;
constexpr std::uint8_t opening_fg = 11;
constexpr std::uint8_t opening_bg = 0;
// No draw makes this attribute: pipe and auto colours clear bit 7 and keep the background
// below 8, so a cell that still holds it was not written by the line.
constexpr Cell untouched{0, 0xff};

}  // namespace

ArticleCells draw_article_cells(const std::vector<std::string>& lines, int auto_scheme) {
  FrontEnd::Impl impl;
  impl.record_frames = false;
  FrontEnd front_end(impl);
  auto display = std::make_unique<VgaDisplay>();
  Console console(*display, front_end);
  RandomGenerator random;
  PipeState pipe{opening_fg, opening_bg};
  console.set_text_color(opening_fg);
  console.set_text_background(opening_bg);

  if (auto_scheme != 0) {
    // Auto colour comes after Tab, on the background the opening draw in pipe colours left:
    // that draw runs first, unseen, and ends as the viewer's draw does.
    for (std::size_t n = 0; n < lines.size() && n < static_cast<std::size_t>(text_rows); ++n) {
      console.goto_xy(1, 1);
      draw_article_line(console, random, pipe, 0, lines[n]);
    }
    console.set_text_color(pipe.fg);
    console.set_text_background(pipe.bg);
  }

  ArticleCells result;
  result.dac = display->dac();
  int dirty_rows = console_rows;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    for (int i = 0; i < dirty_rows * columns; ++i)
      display->cell(static_cast<std::size_t>(i)) = untouched;
    console.goto_xy(1, 1);
    draw_article_line(console, random, pipe, auto_scheme, lines[n]);
    // Only the rows the line reached can hold its cells; a line of 80 or more, or a line feed
    // in it, reaches the rows below, which the next lines then draw over where they reach.
    dirty_rows = std::min(console.where_y() + 1, console_rows);
    const int top = static_cast<int>(n);
    result.rows = std::max(result.rows, top + 1);
    for (int row = 0; row < dirty_rows; ++row) {
      for (int column = 0; column < columns; ++column) {
        const Cell& cell = display->cell(static_cast<std::size_t>(row * columns + column));
        if (cell == untouched) continue;
        if (top + row >= result.rows) result.rows = top + row + 1;
        result.cells.resize(static_cast<std::size_t>(result.rows * columns), Cell{});
        result.cells[static_cast<std::size_t>((top + row) * columns + column)] = cell;
      }
    }
  }
  result.cells.resize(static_cast<std::size_t>(result.rows * columns), Cell{});
  return result;
}

std::optional<Failure> load_article_lines(const std::string& folder, std::string_view key,
                                          std::vector<std::string>& lines) {
  const std::string path = folder + "/" + data_file_name;
  auto file = std::make_unique<DosTextFile>();
  LineStore store;
  if (!store.allocate_slots()) return Failure{"out of memory for the line slots"};
  const ArticleLoadResult loaded = load_article(*file, path.c_str(), store, key);
  if (loaded.error != 0) {
    return Failure{path + ": cannot be read (DOS error " + std::to_string(loaded.error) + ")"};
  }
  // The loader gives an empty article for a key it never finds, as velra shows it; a writer
  // asking for that key has mistyped it, so look for the begin marker.
  if (loaded.count == 0) {
    const std::string begin = "--^^--begin: " + std::string(key);
    bool found = false;
    bool end = false;
    file = std::make_unique<DosTextFile>();
    if (file->open(path.c_str()) != 0) return Failure{path + ": cannot be read"};
    while (!found && file->at_end(end) == 0 && !end) {
      std::string_view line;
      if (file->read_line(line) != 0) break;
      found = line == begin;
    }
    if (!found) return Failure{"no article with the key \"" + std::string(key) + "\" in " + path};
  }
  lines.clear();
  for (int n = 1; n <= loaded.count; ++n) lines.emplace_back(store.slot(n).view());
  return std::nullopt;
}

}  // namespace velra::pack
