// SPDX-License-Identifier: GPL-2.0-or-later
#include "picture/screen_encoder.h"

#include <algorithm>
#include <cstddef>

#include "screen/screen_decoder.h"

namespace velra::picture {

namespace {

constexpr int columns = VgaDisplay::columns;
constexpr std::uint8_t blank = 0x20;

bool is_blank(Cell cell) {
  return cell.ch == blank;
}
bool shows_through(Cell cell) {
  return is_blank(cell) && (cell.attr & 0xf0) == 0;
}

// Same look for the purpose of one run: blanks by background only.
bool same_run(Cell a, Cell b) {
  if (is_blank(a) != is_blank(b)) return false;
  if (is_blank(a)) return (a.attr & 0xf0) == (b.attr & 0xf0);
  return a == b;
}

class Packer {
 public:
  explicit Packer(std::vector<std::uint8_t>& out) : out_(out) {}

  // Emits only the parts of the attribute that differ and that the run can show.
  void set_attr(std::uint8_t target, bool blank_run) {
    if (!blank_run && (attr_ & 0x0f) != (target & 0x0f)) {
      out_.push_back(target & 0x0f);
      attr_ = static_cast<std::uint8_t>((attr_ & 0xf0) | (target & 0x0f));
    }
    if ((attr_ & 0x70) != (target & 0x70)) {
      out_.push_back(
          static_cast<std::uint8_t>(screen_code::first_background + ((target >> 4) & 7)));
      attr_ = static_cast<std::uint8_t>((attr_ & 0x8f) | (target & 0x70));
    }
    if ((attr_ & 0x80) != (target & 0x80)) {
      out_.push_back(screen_code::toggle_bit7);
      attr_ ^= 0x80;
    }
  }

  void run(Cell cell, int count) {
    set_attr(cell.attr, is_blank(cell));
    while (count > 0) {
      const int part = std::min(count, 256);
      count -= part;
      const auto k = static_cast<std::uint8_t>(part - 1);
      if (cell.ch == blank && part >= 2) {
        out_.insert(out_.end(), {screen_code::blank_run, k});
      } else if (cell.ch < screen_code::first_character || part >= 4) {
        // Below 0x20 a character byte would be read as a code, so it always goes in a run.
        out_.insert(out_.end(), {screen_code::char_run, k, cell.ch});
      } else {
        out_.insert(out_.end(), static_cast<std::size_t>(part), cell.ch);
      }
    }
  }

  void new_line() { out_.push_back(screen_code::new_line); }

 private:
  std::vector<std::uint8_t>& out_;
  std::uint8_t attr_ = 0;  // the decoder starts at black on black
};

}  // namespace

bool looks_alike(Cell a, Cell b) {
  if (shows_through(a) && shows_through(b)) return true;
  return same_run(a, b);
}

std::vector<std::uint8_t> encode_screen(std::span<const Cell> cells) {
  std::vector<std::uint8_t> out;
  Packer packer(out);
  const std::size_t rows = cells.size() / columns;

  std::size_t last_row = rows;  // rows after the last one with anything to show are left out
  while (last_row > 0) {
    const auto row = cells.subspan((last_row - 1) * columns, columns);
    if (!std::all_of(row.begin(), row.end(), shows_through)) break;
    --last_row;
  }

  for (std::size_t r = 0; r < last_row; ++r) {
    if (r > 0) packer.new_line();
    const auto row = cells.subspan(r * columns, columns);
    int end = columns;
    while (end > 0 && shows_through(row[static_cast<std::size_t>(end - 1)])) --end;
    for (int c = 0; c < end;) {
      const Cell first = row[static_cast<std::size_t>(c)];
      int n = 1;
      while (c + n < end && same_run(first, row[static_cast<std::size_t>(c + n)])) ++n;
      packer.run(first, n);
      c += n;
    }
  }
  return out;
}

}  // namespace velra::picture
