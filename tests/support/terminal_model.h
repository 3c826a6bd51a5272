// SPDX-License-Identifier: GPL-2.0-or-later
// A tiny terminal for tests: understands what the encoder sends (CUP, SGR colours, scroll region
// with line insert and delete, UTF-8 text, autowrap off, OSC 4 / OSC 104 on a 16-colour palette
// whose cells change colour with it), drops a sequence cut short by a new ESC
// as terminals do, and keeps a grid of cells and the DEC private modes, so output is checked by
// its effect on a screen rather than by its bytes.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/terminal/codec/cp437_glyphs.h"
#include "host/terminal/codec/terminal_colour.h"
#include "host/terminal/codec/terminal_screen.h"

namespace velra::terminal::testing {

// The code point a terminal shows for a CP437 code, as the encoder sends it.
inline char32_t code_point_of(std::uint8_t code, bool utf8 = true) {
  if (!utf8) return static_cast<unsigned char>(cp437_to_ascii(code));
  const std::string_view bytes = cp437_to_utf8(code);
  const auto b = [&](std::size_t i) {
    return static_cast<char32_t>(static_cast<unsigned char>(bytes[i]));
  };
  switch (bytes.size()) {
    case 1:
      return b(0);
    case 2:
      return (b(0) & 0x1f) << 6 | (b(1) & 0x3f);
    default:
      return (b(0) & 0x0f) << 12 | (b(1) & 0x3f) << 6 | (b(2) & 0x3f);
  }
}

struct ModelCell {
  char32_t ch = U' ';
  Rgb fg;
  Rgb bg;
  int fg_index = -1;  // the palette entry a 16-colour SGR drew it in, else -1
  int bg_index = -1;
};

// Whether the model's cell shows the screen's cell as it is seen: the same glyph, and the
// colours that show; a blank's foreground and a full block's background do not, and the
// encoder may leave them as they happen to be.
inline bool shows_cell(const ModelCell& got, const TermCell& want, bool utf8 = true) {
  return got.ch == code_point_of(want.glyph, utf8) && (want.glyph == 0x20 || got.fg == want.fg) &&
         (want.glyph == 0xdb || got.bg == want.bg);
}

class TerminalModel {
 public:
  // What scrolled-in rows hold: no encoder may rely on it.
  static constexpr char32_t scrolled_in = U'\uFFFD';

  TerminalModel(int columns, int rows)
      : columns_(columns), rows_(rows), cells_(static_cast<std::size_t>(columns * rows)) {}

  void feed(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      const auto b = static_cast<unsigned char>(bytes[i]);
      if (b == 0x1b && i + 1 < bytes.size() && bytes[i + 1] == ']') {
        // An OSC string runs to BEL or ST; a new ESC cuts it short.
        std::size_t j = i + 2;
        while (j < bytes.size() && bytes[j] != '\x07' && bytes[j] != 0x1b) ++j;
        if (j >= bytes.size()) {
          ++unknown_;
          return;
        }
        const std::string_view body = bytes.substr(i + 2, j - i - 2);
        if (bytes[j] == '\x07') {
          osc(body);
          i = j + 1;
        } else if (j + 1 < bytes.size() && bytes[j + 1] == '\\') {
          osc(body);
          i = j + 2;
        } else {
          ++unknown_;
          i = j;
        }
      } else if (b == 0x1b && i + 1 < bytes.size() && bytes[i + 1] == '[') {
        std::size_t j = i + 2;
        while (j < bytes.size() && static_cast<unsigned char>(bytes[j]) >= 0x20 &&
               static_cast<unsigned char>(bytes[j]) <= 0x3f) {
          ++j;
        }
        if (j >= bytes.size()) {
          ++unknown_;
          return;
        }
        if (bytes[j] == 0x1b) {
          // A sequence cut short: terminals drop it and start over at the new ESC.
          ++unknown_;
          i = j;
          continue;
        }
        csi(bytes.substr(i + 2, j - i - 2), bytes[j]);
        i = j + 1;
      } else if (b == '\r' || b == '\n') {
        // Line ends are what the last screen is printed with.
        if (b == '\r') column_ = 0;
        if (b == '\n' && row_ < rows_ - 1) ++row_;
        ++line_end_bytes_;
        ++i;
      } else if (b < 0x20 || b == 0x7f) {
        ++control_bytes_;
        ++i;
      } else {
        std::size_t length = b < 0x80 ? 1 : b < 0xe0 ? 2 : b < 0xf0 ? 3 : 4;
        char32_t cp = length == 1   ? b
                      : length == 2 ? (b & 0x1f)
                      : length == 3 ? (b & 0x0f)
                                    : (b & 0x07);
        std::size_t k = 1;
        for (; k < length && i + k < bytes.size(); ++k) {
          const auto next = static_cast<unsigned char>(bytes[i + k]);
          if ((next & 0xc0) != 0x80) break;  // cut short: the next byte starts afresh
          cp = cp << 6 | (next & 0x3f);
        }
        put(k == length ? cp : U'\uFFFD');
        i += k;
      }
    }
  }

  const ModelCell& at(int row, int column) const {
    return cells_[static_cast<std::size_t>(row * columns_ + column)];
  }
  int cursor_row() const { return row_; }
  int cursor_column() const { return column_; }
  bool cursor_visible() const { return cursor_visible_; }
  std::pair<int, int> scroll_region() const { return {top_, bottom_}; }
  // A DEC private mode as last set (h true, l false); unset modes are absent.
  std::optional<bool> private_mode(int mode) const {
    const auto found = private_modes_.find(mode);
    if (found == private_modes_.end()) return std::nullopt;
    return found->second;
  }
  bool pen_is_default() const { return fg_ == Rgb{0xaa, 0xaa, 0xaa} && bg_ == Rgb{}; }
  int control_bytes() const { return control_bytes_ + line_end_bytes_; }
  // The colour palette entry `index` (ANSI numbering) shows now.
  Rgb palette_entry(int index) const { return palette_[static_cast<std::size_t>(index & 15)]; }
  bool palette_is_default() const { return palette_ == default_palette(); }
  int palette_sets() const { return palette_sets_; }
  int unknown_sequences() const { return unknown_; }

 private:
  std::vector<int> numbers(std::string_view params) const {
    std::vector<int> values{0};
    for (char ch : params) {
      if (ch == ';') {
        values.push_back(0);
      } else if (ch >= '0' && ch <= '9') {
        values.back() = values.back() * 10 + (ch - '0');
      }
    }
    return values;
  }

  static std::array<Rgb, 16> default_palette() {
    std::array<Rgb, 16> palette;
    for (int i = 0; i < 16; ++i) {
      palette[static_cast<std::size_t>(i)] =
          rgb_of_vga_colour(vga_to_ansi(static_cast<std::uint8_t>(i)));
    }
    return palette;
  }

  Rgb sgr_16(int ansi) const { return palette_[static_cast<std::size_t>(ansi & 15)]; }

  // Every cell drawn in a palette entry takes its colour again, as terminals repaint.
  void recolour() {
    for (auto& c : cells_) {
      if (c.fg_index >= 0) c.fg = sgr_16(c.fg_index);
      if (c.bg_index >= 0) c.bg = sgr_16(c.bg_index);
    }
    if (fg_index_ >= 0) fg_ = sgr_16(fg_index_);
    if (bg_index_ >= 0) bg_ = sgr_16(bg_index_);
  }

  static int hex_pair(std::string_view text) {
    int v = 0;
    for (char ch : text.substr(0, 2)) {
      v = v * 16 + (ch >= 'a' ? ch - 'a' + 10 : ch >= 'A' ? ch - 'A' + 10 : ch - '0');
    }
    return v;
  }

  void osc(std::string_view body) {
    if (body == "104") {
      palette_ = default_palette();
      recolour();
      return;
    }
    if (!body.starts_with("4;")) {
      ++unknown_;
      return;
    }
    // index;colour pairs; a query ("?") sets nothing.
    std::vector<std::string_view> parts;
    body.remove_prefix(2);
    while (true) {
      const std::size_t semi = body.find(';');
      parts.push_back(body.substr(0, semi));
      if (semi == std::string_view::npos) break;
      body.remove_prefix(semi + 1);
    }
    for (std::size_t k = 0; k + 1 < parts.size(); k += 2) {
      const int index = std::stoi(std::string(parts[k]));
      const std::string_view colour = parts[k + 1];
      if (colour == "?") continue;
      if (index < 0 || index > 15 || colour.size() != 12 || !colour.starts_with("rgb:")) {
        ++unknown_;
        continue;
      }
      palette_[static_cast<std::size_t>(index)] =
          Rgb{static_cast<std::uint8_t>(hex_pair(colour.substr(4))),
              static_cast<std::uint8_t>(hex_pair(colour.substr(7))),
              static_cast<std::uint8_t>(hex_pair(colour.substr(10)))};
      ++palette_sets_;
    }
    recolour();
  }

  void sgr(const std::vector<int>& v) {
    for (std::size_t k = 0; k < v.size(); ++k) {
      const int p = v[k];
      if (p == 0) {
        fg_ = Rgb{0xaa, 0xaa, 0xaa};
        bg_ = Rgb{};
        bright_ = false;
        fg_16_ = -1;
        fg_index_ = bg_index_ = -1;
      } else if (p == 22) {
        bright_ = false;
        if (fg_16_ >= 0) {
          fg_index_ = fg_16_;
          fg_ = sgr_16(fg_16_);
        }
      } else if ((p == 38 || p == 48) && k + 1 < v.size()) {
        Rgb colour;
        if (v[k + 1] == 2 && k + 4 < v.size()) {
          colour = Rgb{static_cast<std::uint8_t>(v[k + 2]), static_cast<std::uint8_t>(v[k + 3]),
                       static_cast<std::uint8_t>(v[k + 4])};
          k += 4;
        } else if (v[k + 1] == 5 && k + 2 < v.size()) {
          colour = rgb_of_256(static_cast<std::uint8_t>(v[k + 2]));
          k += 2;
        } else {
          ++unknown_;
          return;
        }
        (p == 38 ? fg_ : bg_) = colour;
        (p == 38 ? fg_index_ : bg_index_) = -1;
        if (p == 38) fg_16_ = -1;
      } else if (p >= 30 && p <= 37) {
        // The Linux console's way: a bright foreground (90-97) is normal colour plus bold,
        // and the bold stays on for the 30-37 that follow until 22 or 0.
        fg_16_ = p - 30;
        fg_index_ = fg_16_ + (bright_ ? 8 : 0);
        fg_ = sgr_16(fg_index_);
      } else if (p >= 90 && p <= 97) {
        bright_ = true;
        fg_16_ = p - 90;
        fg_index_ = fg_16_ + 8;
        fg_ = sgr_16(fg_index_);
      } else if (p >= 40 && p <= 47) {
        bg_index_ = p - 40;
        bg_ = sgr_16(bg_index_);
      } else if (p >= 100 && p <= 107) {
        bg_index_ = p - 100 + 8;
        bg_ = sgr_16(bg_index_);
      } else {
        ++unknown_;
      }
    }
  }

  void scroll(int amount) {  // > 0 up, < 0 down, inside the region
    for (int n = 0; n < (amount > 0 ? amount : -amount); ++n) {
      if (amount > 0) {
        for (int r = top_; r < bottom_; ++r) copy_row(r + 1, r);
        blank_row(bottom_);
      } else {
        for (int r = bottom_; r > top_; --r) copy_row(r - 1, r);
        blank_row(top_);
      }
    }
  }
  void copy_row(int from, int to) {
    for (int c = 0; c < columns_; ++c) cell(to, c) = cell(from, c);
  }
  void blank_row(int row) {
    for (int c = 0; c < columns_; ++c) cell(row, c) = ModelCell{scrolled_in, {}, {}};
  }
  ModelCell& cell(int row, int column) {
    return cells_[static_cast<std::size_t>(row * columns_ + column)];
  }

  void csi(std::string_view params, char final) {
    if (!params.empty() && params.front() == '?') {
      if (final == 'h' || final == 'l') {
        const std::vector<int> modes = numbers(params.substr(1));
        for (const int mode : modes) private_modes_[mode] = final == 'h';
      }
      if (params == "?25" && (final == 'h' || final == 'l')) cursor_visible_ = final == 'h';
      return;  // other private modes change nothing on the grid
    }
    const std::vector<int> v = numbers(params);
    switch (final) {
      case 'H':
        row_ = std::max(v[0], 1) - 1;
        column_ = v.size() > 1 ? std::max(v[1], 1) - 1 : 0;
        break;
      case 'm':
        sgr(v);
        break;
      case 'r':
        top_ = params.empty() ? 0 : std::max(v[0], 1) - 1;
        bottom_ = v.size() > 1 ? v[1] - 1 : rows_ - 1;
        row_ = column_ = 0;
        break;
      case 'A':
        row_ = std::max(row_ - std::max(v[0], 1), 0);
        break;
      case 'G':
        column_ = std::min(std::max(v[0], 1) - 1, columns_ - 1);
        break;
      // Scrolling by deleting or inserting lines at the cursor's row: the Linux console has
      // no SU/SD (CSI S, CSI T), so they are left out here and count as unknown.
      case 'M':
      case 'L':
        if (row_ >= top_ && row_ <= bottom_) {
          const int saved_top = top_;
          top_ = row_;
          scroll(final == 'M' ? std::max(v[0], 1) : -std::max(v[0], 1));
          top_ = saved_top;
        }
        column_ = 0;
        break;
      // Erases in the current background, the cursor left where it is: 0 from the cursor to
      // the end, 1 from the start to the cursor, 2 all; of the line (K) or the screen (J).
      case 'K':
      case 'J': {
        if (v[0] > 2) {
          ++unknown_;
          break;
        }
        const int here = row_ * columns_ + column_;
        const int line_start = row_ * columns_;
        const int first = v[0] == 0 ? here : final == 'K' ? line_start : 0;
        const int last = v[0] == 1      ? here
                         : final == 'K' ? line_start + columns_ - 1
                                        : columns_ * rows_ - 1;
        const int from = v[0] == 2 ? (final == 'K' ? line_start : 0) : first;
        for (int i = from; i <= last; ++i) {
          cells_[static_cast<std::size_t>(i)] = ModelCell{U' ', fg_, bg_, fg_index_, bg_index_};
        }
        break;
      }
      default:
        ++unknown_;
    }
  }

  void put(char32_t cp) {
    if (row_ < 0 || row_ >= rows_) return;
    cell(row_, column_) = ModelCell{cp, fg_, bg_, fg_index_, bg_index_};
    if (column_ < columns_ - 1) ++column_;  // autowrap off: the last column sticks
  }

  int columns_;
  int rows_;
  std::vector<ModelCell> cells_;
  int row_ = 0;
  int column_ = 0;
  int top_ = 0;
  int bottom_ = rows_ - 1;
  Rgb fg_{0xaa, 0xaa, 0xaa};
  bool bright_ = false;
  int fg_16_ = -1;  // the 30-37 colour last set, -1 when set otherwise
  Rgb bg_{};
  int fg_index_ = -1;
  int bg_index_ = -1;
  std::array<Rgb, 16> palette_ = default_palette();
  int palette_sets_ = 0;
  bool cursor_visible_ = true;
  std::map<int, bool> private_modes_;
  int control_bytes_ = 0;
  int line_end_bytes_ = 0;
  int unknown_ = 0;
};

}  // namespace velra::terminal::testing
