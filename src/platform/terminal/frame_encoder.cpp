#include "platform/terminal/frame_encoder.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

#include "platform/terminal/cp437_glyphs.h"

namespace velra::terminal {
namespace {

// Re-sending up to this many clean cells is cheaper than a cursor move (CSI r;cH, 6-8 bytes).
constexpr int max_clean_gap = 6;
// The largest whole-row move tried as a scroll.
constexpr int max_scroll_rows = 12;

constexpr std::uint8_t full_block = 0xdb;

void append_number(std::string& out, int value) {
  std::array<char, 12> digits{};
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  out.append(digits.data(), result.ptr);
}

void append_cup(std::string& out, int row, int column) {
  out += "\x1b[";
  append_number(out, row + 1);
  if (column > 0) {
    out += ';';
    append_number(out, column + 1);
  }
  out += 'H';
}

// Writes cells and moves the cursor by absolute positions only, tracking where it is.
class CellWriter {
 public:
  CellWriter(std::string& out, const EncoderOptions& options, Pen& pen, int columns)
      : out_(out), options_(options), pen_(pen), columns_(columns) {}

  void forget_cursor() { row_ = -1; }

  void write(int row, int column, const TermCell& cell) {
    if (row != row_ || column != column_) append_cup(out_, row, column);
    const bool blank = cell.glyph == 0x20;
    const bool need_fg = !blank && pen_.fg != cell.fg;
    const bool need_bg = cell.glyph != full_block && pen_.bg != cell.bg;
    if (need_fg || need_bg) {
      out_ += "\x1b[";
      if (need_fg) append_colour(out_, cell.fg, true, options_.depth);
      if (need_fg && need_bg) out_ += ';';
      if (need_bg) append_colour(out_, cell.bg, false, options_.depth);
      out_ += 'm';
      if (need_fg) pen_.fg = cell.fg;
      if (need_bg) pen_.bg = cell.bg;
    }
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

// Writes the cells of `next` that differ from `base`; rows marked unknown are written whole.
void write_changes(const TermScreen& base, const std::vector<bool>& row_known,
                   const TermScreen& next, CellWriter& writer) {
  for (int row = 0; row < next.rows; ++row) {
    const bool known = row_known[static_cast<std::size_t>(row)];
    const auto dirty = [&](int column) {
      return !known || !(base.at(row, column) == next.at(row, column));
    };
    int column = 0;
    while (column < next.columns) {
      if (!dirty(column)) {
        ++column;
        continue;
      }
      // A span runs on over short clean gaps up to the last dirty cell before a long one.
      int end = column;
      int probe = column + 1;
      while (probe < next.columns && probe - end <= max_clean_gap + 1) {
        if (dirty(probe)) end = probe;
        ++probe;
      }
      for (int c = column; c <= end; ++c) writer.write(row, c, next.at(row, c));
      column = end + 1;
    }
  }
}

bool rows_equal(const TermScreen& a, int row_a, const TermScreen& b, int row_b) {
  const auto first_a = a.cells.begin() + row_a * a.columns;
  const auto first_b = b.cells.begin() + row_b * b.columns;
  return std::equal(first_a, first_a + a.columns, first_b);
}

struct Scroll {
  int shift = 0;  // > 0: content moved up by shift rows; < 0: down
  int top = 0;    // the rows of `next` that came from `shown`, moved
  int bottom = -1;
};

// The longest band of rows that `next` has as `shown`'s rows moved by a whole number of rows,
// where that band has rows that really changed.
Scroll find_scroll(const TermScreen& shown, const TermScreen& next) {
  Scroll best;
  for (int shift = -max_scroll_rows; shift <= max_scroll_rows; ++shift) {
    if (shift == 0) continue;
    int run_start = -1;
    int changed = 0;
    for (int row = 0; row <= next.rows; ++row) {
      const int from = row + shift;
      const bool match =
          row < next.rows && from >= 0 && from < shown.rows && rows_equal(next, row, shown, from);
      if (match) {
        if (run_start < 0) {
          run_start = row;
          changed = 0;
        }
        if (!rows_equal(next, row, shown, row)) ++changed;
        continue;
      }
      if (run_start >= 0 && changed >= 2 && row - run_start > best.bottom - best.top + 1) {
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

std::string encode_body(const TermScreen* shown, const TermScreen& next,
                        const EncoderOptions& options, Pen& pen, const Scroll* scroll) {
  std::string out;
  const auto rows = static_cast<std::size_t>(next.rows);
  CellWriter writer(out, options, pen, next.columns);
  if (shown == nullptr) {
    // Reset bold, reverse and the like from whoever used the terminal before.
    out += "\x1b[0m";
    pen = Pen{};
    write_changes(next, std::vector<bool>(rows, false), next, writer);
    return out;
  }
  if (scroll == nullptr) {
    write_changes(*shown, std::vector<bool>(rows, true), next, writer);
    return out;
  }
  // Scroll the region holding the band's old and new places; the rows scrolled in are blank
  // in a colour that varies between terminals, so they count as unknown and are written.
  TermScreen moved = *shown;
  std::vector<bool> known(rows, true);
  const int amount = scroll->shift > 0 ? scroll->shift : -scroll->shift;
  const int region_top = scroll->shift > 0 ? scroll->top : scroll->top - amount;
  const int region_bottom = scroll->shift > 0 ? scroll->bottom + amount : scroll->bottom;
  for (int row = scroll->top; row <= scroll->bottom; ++row) {
    std::copy_n(shown->cells.begin() + (row + scroll->shift) * shown->columns, shown->columns,
                moved.cells.begin() + row * moved.columns);
  }
  const int vacated_first = scroll->shift > 0 ? scroll->bottom + 1 : region_top;
  for (int row = vacated_first; row < vacated_first + amount; ++row) {
    known[static_cast<std::size_t>(row)] = false;
  }
  out += "\x1b[";
  append_number(out, region_top + 1);
  out += ';';
  append_number(out, region_bottom + 1);
  // Lines deleted or inserted at the region's top, not SU/SD: the Linux console lacks those.
  out += 'r';
  append_cup(out, region_top, 0);
  out += "\x1b[";
  if (amount > 1) append_number(out, amount);
  out += scroll->shift > 0 ? 'M' : 'L';
  out += "\x1b[r";  // the whole screen again; this also homes the cursor
  writer.forget_cursor();
  write_changes(moved, known, next, writer);
  return out;
}

}  // namespace

void append_colour(std::string& out, Rgb colour, bool foreground, ColourDepth depth) {
  switch (depth) {
    case ColourDepth::direct_24:
      out += foreground ? "38;2;" : "48;2;";
      append_number(out, colour.r8);
      out += ';';
      append_number(out, colour.g8);
      out += ';';
      append_number(out, colour.b8);
      return;
    case ColourDepth::indexed_256:
      out += foreground ? "38;5;" : "48;5;";
      append_number(out, rgb_to_256(colour));
      return;
    case ColourDepth::ansi_16:
      break;
  }
  const std::uint8_t ansi = vga_to_ansi(nearest_vga_colour(colour));
  // The Linux console shows 90-97 as bold, which then brightens every 30-37 after it: a normal
  // foreground turns the bold off first.
  if (foreground && (ansi & 8) == 0) out += "22;";
  const int base = (ansi & 8) ? (foreground ? 90 : 100) : (foreground ? 30 : 40);
  append_number(out, base + (ansi & 7));
}

void append_glyph(std::string& out, std::uint8_t code, bool utf8) {
  if (utf8) {
    out += cp437_to_utf8(code);
  } else {
    out += cp437_to_ascii(code);
  }
}

std::string encode_frame(const TermScreen* shown, const TermScreen& next,
                         const EncoderOptions& options, Pen& pen) {
  if (shown != nullptr && (shown->columns != next.columns || shown->rows != next.rows)) {
    shown = nullptr;
  }
  const Pen start = pen;
  std::string body = encode_body(shown, next, options, pen, nullptr);
  if (shown != nullptr) {
    // Both ways are cheap to build; the shorter one goes on the wire.
    const Scroll scroll = find_scroll(*shown, next);
    if (scroll.bottom >= scroll.top) {
      Pen scrolled_pen = start;
      std::string scrolled = encode_body(shown, next, options, scrolled_pen, &scroll);
      if (scrolled.size() < body.size()) {
        body = std::move(scrolled);
        pen = scrolled_pen;
      }
    }
  }
  std::string cursor;
  write_cursor(shown, next, !body.empty(), cursor);
  if (body.empty() && cursor.empty()) return {};
  return "\x1b[?2026h" + body + cursor + "\x1b[?2026l";
}

}  // namespace velra::terminal
