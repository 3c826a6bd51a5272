// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/terminal/codec/frame_encoder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "host/terminal/codec/cp437_glyphs.h"
#include "host/terminal/codec/decimal_text.h"

namespace velra::terminal {
namespace {

// Re-sending up to this many clean cells is cheaper than a cursor move (CSI r;cH, 6-8 bytes).
constexpr int max_clean_gap = 6;
// The largest whole-row move tried as a scroll.
constexpr int max_scroll_rows = 12;

// An erase (CSI K) beats writing blanks from this many on.
constexpr int min_erased_blanks = 4;

void append_cup(std::string& out, int row, int column) {
  out += "\x1b[";
  append_number(out, row + 1);
  if (column > 0) {
    out += ';';
    append_number(out, column + 1);
  }
  out += 'H';
}

// Writes cells and moves the cursor by absolute terminal positions only, tracking where it is.
class CellWriter {
 public:
  CellWriter(std::string& out, const EncoderOptions& options, Pen& pen, int columns)
      : out_(out), options_(options), pen_(pen), columns_(columns) {}

  void forget_cursor() { row_ = -1; }
  // The cursor where the scroll region's setting left it: the top left corner.
  void cursor_homed() {
    row_ = 0;
    column_ = 0;
  }

  // Moves the cursor to the start of a row, if it is not there.
  void move_to_row_start(int row) {
    if (row != row_ || column_ != 0) append_cup(out_, row, 0);
    row_ = row;
    column_ = 0;
  }

  // Blanks the rest of the row in `bg` by one erase; the cursor stays.
  void erase_to_end(int row, int column, Rgb bg) { erase(row, column, bg, "\x1b[K"); }

  // One erase (CSI J or K and their kin) from the cursor put at (row, column), in `bg`; an
  // erase leaves the cursor where it was.
  void erase(int row, int column, Rgb bg, std::string_view code) {
    if (row != row_ || column != column_) append_cup(out_, row, column);
    append_pen_change(out_, TermCell{0x20, bg, bg}, pen_, options_.depth);
    out_ += code;
    row_ = row;
    column_ = column;
  }

  void write(int row, int column, const TermCell& cell) {
    if (row != row_ || column != column_) append_cup(out_, row, column);
    append_pen_change(out_, cell, pen_, options_.depth);
    append_glyph(out_, cell.glyph, options_.utf8);
    row_ = row;
    column_ = column + 1;
    // With autowrap off the cursor sticks in the last column; where exactly differs, so a
    // new position is always sent after it.
    if (column_ >= columns_) row_ = -1;
  }

 private:
  std::string& out_;
  const EncoderOptions& options_;
  Pen& pen_;
  int columns_;
  int row_ = -1;
  int column_ = 0;
};

using RowMask = std::array<bool, TermScreen::max_picture_rows>;

// Writes the picture cells of `next` that differ from `base`; rows not known are written whole,
// rows known to be as `base` has them are passed over.
void write_changes(const TermScreen& base, const RowMask& row_known, const RowMask& row_same,
                   const TermScreen& next, bool erase_in_colour, CellWriter& writer) {
  for (int row = 0; row < next.picture_rows; ++row) {
    if (row_same[static_cast<std::size_t>(row)]) continue;
    const bool known = row_known[static_cast<std::size_t>(row)];
    const auto dirty = [&](int column) {
      return !known || !(base.at(row, column) == next.at(row, column));
    };
    // A row written whole ends in one erase where it ends in blanks of one colour, if the
    // terminal erases in colour and nothing of the margin is right of the picture.
    int limit = next.picture_columns;
    if (!known && erase_in_colour && next.left + next.picture_columns == next.columns) {
      const TermCell last = next.at(row, limit - 1);
      int from = limit;
      while (from > 0 && next.at(row, from - 1).glyph == 0x20 &&
             next.at(row, from - 1).bg == last.bg) {
        --from;
      }
      if (limit - from >= min_erased_blanks) limit = from;
    }
    int column = 0;
    while (column < limit) {
      if (!dirty(column)) {
        ++column;
        continue;
      }
      // A span runs on over short clean gaps up to the last dirty cell before a long one.
      int end = column;
      int probe = column + 1;
      while (probe < limit && probe - end <= max_clean_gap + 1) {
        if (dirty(probe)) end = probe;
        ++probe;
      }
      for (int c = column; c <= end; ++c) {
        writer.write(next.top + row, next.left + c, next.at(row, c));
      }
      column = end + 1;
    }
    if (limit < next.picture_columns) {
      writer.erase_to_end(next.top + row, next.left + limit, next.at(row, limit).bg);
    }
  }
}

// The margin of one terminal row: all of it above and below the picture, else the parts left
// and right of it. Where the terminal erases in colour, each part is one erase in the margin
// colour, whatever the terminal's width; else blanks, one a cell.
void write_margin_row(const TermScreen& next, int row, bool erase_in_colour, CellWriter& writer) {
  const bool beside = row >= next.top && row < next.top + next.picture_rows;
  const int right = next.left + next.picture_columns;
  if (erase_in_colour) {
    if (!beside) {
      writer.erase(row, 0, next.margin, "\x1b[2K");
      return;
    }
    if (next.left > 0) writer.erase(row, next.left - 1, next.margin, "\x1b[1K");
    if (right < next.columns) writer.erase(row, right, next.margin, "\x1b[K");
    return;
  }
  const TermCell blank{0x20, next.margin, next.margin};
  const int left_end = beside ? next.left : next.columns;
  for (int c = 0; c < left_end; ++c) writer.write(row, c, blank);
  if (!beside) return;
  for (int c = right; c < next.columns; ++c) writer.write(row, c, blank);
}

void write_margins(const TermScreen& next, bool erase_in_colour, CellWriter& writer) {
  if (next.picture_columns == next.columns && next.picture_rows == next.rows) return;
  const int bottom = next.top + next.picture_rows;
  if (!erase_in_colour) {
    for (int row = 0; row < next.rows; ++row) write_margin_row(next, row, false, writer);
    return;
  }
  // The rows above the picture in one erase up to the cursor, those below in one from it.
  if (next.top > 0) writer.erase(next.top - 1, next.columns - 1, next.margin, "\x1b[1J");
  for (int row = next.top; row < bottom; ++row) write_margin_row(next, row, true, writer);
  if (bottom < next.rows) writer.erase(bottom, 0, next.margin, "\x1b[J");
}

using RowHashes = std::array<std::uint64_t, TermScreen::max_picture_rows>;

static_assert(sizeof(TermCell) == 7, "cells are compared and hashed as plain bytes");

const unsigned char* row_bytes_of(const TermScreen& screen, int row) {
  return reinterpret_cast<const unsigned char*>(
      screen.cells.data() +
      static_cast<std::size_t>(row) * static_cast<std::size_t>(screen.picture_columns));
}

std::size_t row_size(const TermScreen& screen) {
  return sizeof(TermCell) * static_cast<std::size_t>(screen.picture_columns);
}

// A hash of a picture row's bytes, eight at a time: rows with different hashes cannot be equal.
std::uint64_t row_hash(const TermScreen& screen, int row) {
  const std::size_t size = row_size(screen);
  const unsigned char* at = row_bytes_of(screen, row);
  std::uint64_t h = 0x9e3779b97f4a7c15ull;
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, at + i, 8);
    h = (h ^ word) * 0xff51afd7ed558ccdull;
    h ^= h >> 29;
  }
  for (; i < size; ++i) h = (h ^ at[i]) * 0x100000001b3ull;
  return h;
}

bool rows_equal(const TermScreen& a, int row_a, const TermScreen& b, int row_b) {
  return std::memcmp(row_bytes_of(a, row_a), row_bytes_of(b, row_b), row_size(a)) == 0;
}

// The rows of `next` that differ from the same rows of `shown` (same layout), and how many.
struct ChangedRows {
  RowMask row{};
  int count = 0;
};

ChangedRows changed_rows(const TermScreen& shown, const TermScreen& next) {
  ChangedRows changed;
  for (int row = 0; row < next.picture_rows; ++row) {
    const bool differs = !rows_equal(next, row, shown, row);
    changed.row[static_cast<std::size_t>(row)] = differs;
    changed.count += differs ? 1 : 0;
  }
  return changed;
}

struct Scroll {
  int shift = 0;  // > 0: content moved up by shift rows; < 0: down
  int top = 0;    // the picture rows of `next` that came from `shown`, moved
  int bottom = -1;
};

// The longest band of rows that `next` has as `shown`'s rows moved by a whole number of rows,
// where that band has rows that really changed. Both have the same layout.
Scroll find_scroll(const TermScreen& shown, const TermScreen& next, const ChangedRows& changed) {
  Scroll best;
  // A scroll is only worth it where at least two rows changed.
  if (changed.count < 2) return best;
  const int rows = next.picture_rows;
  const auto is_changed = [&](int row) { return changed.row[static_cast<std::size_t>(row)]; };
  // A row that did not change hashes as it did in `shown`.
  RowHashes shown_hash{};
  for (int row = 0; row < rows; ++row) {
    shown_hash[static_cast<std::size_t>(row)] = row_hash(shown, row);
  }
  RowHashes next_hash = shown_hash;
  for (int row = 0; row < rows; ++row) {
    if (is_changed(row)) next_hash[static_cast<std::size_t>(row)] = row_hash(next, row);
  }
  const auto hash_of = [](const RowHashes& hashes, int row) {
    return hashes[static_cast<std::size_t>(row)];
  };
  const auto same = [&](int row, int from) {
    return hash_of(next_hash, row) == hash_of(shown_hash, from) &&
           rows_equal(next, row, shown, from);
  };
  // A fade or a new page changes every row into one never shown before: nothing to search.
  bool any_moved_row = false;
  for (int row = 0; row < rows && !any_moved_row; ++row) {
    if (!is_changed(row)) continue;
    for (int from = std::max(row - max_scroll_rows, 0);
         from <= std::min(row + max_scroll_rows, rows - 1); ++from) {
      if (from != row && hash_of(next_hash, row) == hash_of(shown_hash, from)) {
        any_moved_row = true;
        break;
      }
    }
  }
  if (!any_moved_row) return best;
  for (int shift = -max_scroll_rows; shift <= max_scroll_rows; ++shift) {
    if (shift == 0) continue;
    int run_start = -1;
    int changed_in_run = 0;
    for (int row = 0; row <= rows; ++row) {
      const int from = row + shift;
      const bool match = row < rows && from >= 0 && from < rows && same(row, from);
      if (match) {
        if (run_start < 0) {
          run_start = row;
          changed_in_run = 0;
        }
        if (is_changed(row)) ++changed_in_run;
        continue;
      }
      if (run_start >= 0 && changed_in_run >= 2 && row - run_start > best.bottom - best.top + 1) {
        best = {shift, run_start, row - 1};
      }
      run_start = -1;
    }
  }
  return best;
}

void write_cursor(const TermScreen* shown, const TermScreen& next, bool wrote_cells,
                  std::string& out) {
  if (next.cursor_visible) {
    const bool moved = shown == nullptr || !shown->cursor_visible ||
                       shown->cursor_row != next.cursor_row ||
                       shown->cursor_column != next.cursor_column;
    if (moved || wrote_cells) append_cup(out, next.cursor_row, next.cursor_column);
    if (shown == nullptr || !shown->cursor_visible) out += "\x1b[?25h";
  } else if (shown == nullptr || shown->cursor_visible) {
    out += "\x1b[?25l";
  }
}

// `shown`, when given, has the same layout as `next`, and `changed` tells its rows from next's.
void encode_body(const TermScreen* shown, const TermScreen& next, const EncoderOptions& options,
                 Pen& pen, const Scroll* scroll, const ChangedRows& changed, std::string& out) {
  CellWriter writer(out, options, pen, next.columns);
  if (shown == nullptr) {
    // Reset bold, reverse and the like from whoever used the terminal before.
    out += "\x1b[0m";
    pen = Pen{};
    write_margins(next, options.erase_in_colour, writer);
    write_changes(next, RowMask{}, RowMask{}, next, options.erase_in_colour, writer);
    return;
  }
  // The margins are sent again only when their colour changed.
  const bool margins_changed = !(shown->margin == next.margin);
  if (margins_changed) write_margins(next, options.erase_in_colour, writer);
  RowMask known;
  known.fill(true);
  RowMask same{};
  for (int row = 0; row < next.picture_rows; ++row) {
    same[static_cast<std::size_t>(row)] = !changed.row[static_cast<std::size_t>(row)];
  }
  if (scroll == nullptr) {
    write_changes(*shown, known, same, next, options.erase_in_colour, writer);
    return;
  }
  // Scroll the region holding the band's old and new places; the rows scrolled in are blank
  // in a colour that varies between terminals, so they count as unknown and are written, with
  // the margins beside them.
  TermScreen moved = *shown;
  const int amount = scroll->shift > 0 ? scroll->shift : -scroll->shift;
  const int region_top = scroll->shift > 0 ? scroll->top : scroll->top - amount;
  const int region_bottom = scroll->shift > 0 ? scroll->bottom + amount : scroll->bottom;
  for (int row = scroll->top; row <= scroll->bottom; ++row) {
    std::copy_n(shown->cells.begin() + (row + scroll->shift) * shown->picture_columns,
                shown->picture_columns, moved.cells.begin() + row * moved.picture_columns);
    // The band was found as rows equal to next's.
    same[static_cast<std::size_t>(row)] = true;
  }
  const int vacated_first = scroll->shift > 0 ? scroll->bottom + 1 : region_top;
  for (int row = vacated_first; row < vacated_first + amount; ++row) {
    known[static_cast<std::size_t>(row)] = false;
    same[static_cast<std::size_t>(row)] = false;
  }
  out += "\x1b[";
  append_number(out, next.top + region_top + 1);
  out += ';';
  append_number(out, next.top + region_bottom + 1);
  // Lines deleted or inserted at the region's top, not SU/SD: the Linux console lacks those.
  out += 'r';
  // Setting the region homed the cursor; the lines go at the region's top.
  writer.cursor_homed();
  writer.move_to_row_start(next.top + region_top);
  out += "\x1b[";
  if (amount > 1) append_number(out, amount);
  out += scroll->shift > 0 ? 'M' : 'L';
  out += "\x1b[r";  // the whole screen again; this also homes the cursor
  writer.forget_cursor();
  if (!margins_changed && next.picture_columns < next.columns) {
    for (int row = vacated_first; row < vacated_first + amount; ++row) {
      write_margin_row(next, next.top + row, options.erase_in_colour, writer);
    }
  }
  write_changes(moved, known, same, next, options.erase_in_colour, writer);
}

}  // namespace

void FrameBuffers::reserve() {
  // Every cell with both colours set in 24-bit colour and a three-byte glyph, and a cursor
  // move per row.
  constexpr std::size_t per_cell = 40;
  constexpr std::size_t size =
      per_cell * TermScreen::max_picture_columns * TermScreen::max_picture_rows + 1024;
  out.reserve(size);
  plain.reserve(size);
  scrolled.reserve(size);
}

void append_glyph(std::string& out, std::uint8_t code, bool utf8) {
  if (utf8) {
    out += cp437_to_utf8(code);
  } else {
    out += cp437_to_ascii(code);
  }
}

void encode_frame(const TermScreen* shown, const TermScreen& next,
                  const EncoderOptions& cell_options, Pen& pen, TerminalPalette& palette,
                  FrameBuffers& buffers) {
  // Between palette and cell colours the same pen means other colours: all is written anew.
  if (shown != nullptr && (!shown->same_layout(next) || shown->palette_mode != next.palette_mode)) {
    shown = nullptr;
  }
  // Repainting everything means the terminal's state is not known, its palette included.
  if (shown == nullptr) palette.forget();
  EncoderOptions options = cell_options;
  // Palette-mode cells carry the standard colour of their colour number: written as the
  // 16 indexed colours, they show whatever the palette holds.
  if (next.palette_mode) options.depth = ColourDepth::ansi_16;
  const Pen start = pen;
  // Which rows changed, found once: the cell writes and the scroll search both pass over the
  // others.
  const ChangedRows changed = shown != nullptr ? changed_rows(*shown, next) : ChangedRows{};
  buffers.plain.clear();
  encode_body(shown, next, options, pen, nullptr, changed, buffers.plain);
  const std::string* body = &buffers.plain;
  if (shown != nullptr) {
    // Both ways are cheap to build; the shorter one goes on the wire.
    const Scroll scroll = find_scroll(*shown, next, changed);
    if (scroll.bottom >= scroll.top) {
      Pen scrolled_pen = start;
      buffers.scrolled.clear();
      encode_body(shown, next, options, scrolled_pen, &scroll, changed, buffers.scrolled);
      if (buffers.scrolled.size() < buffers.plain.size()) {
        body = &buffers.scrolled;
        pen = scrolled_pen;
      }
    }
  }
  std::string& out = buffers.out;
  const std::size_t mark = out.size();
  out += "\x1b[?2026h";
  const std::size_t before_palette = out.size();
  append_palette_changes(out, next, palette);
  const bool palette_changed = out.size() != before_palette;
  out += *body;
  const std::size_t before_cursor = out.size();
  write_cursor(shown, next, !body->empty(), out);
  if (body->empty() && !palette_changed && out.size() == before_cursor) {
    out.resize(mark);
    return;
  }
  out += "\x1b[?2026l";
}

std::string encode_frame(const TermScreen* shown, const TermScreen& next,
                         const EncoderOptions& options, Pen& pen, TerminalPalette& palette) {
  FrameBuffers buffers;
  encode_frame(shown, next, options, pen, palette, buffers);
  return std::move(buffers.out);
}

std::string encode_frame(const TermScreen* shown, const TermScreen& next,
                         const EncoderOptions& options, Pen& pen) {
  TerminalPalette palette;
  return encode_frame(shown, next, options, pen, palette);
}

}  // namespace velra::terminal
