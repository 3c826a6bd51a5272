// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/art_lines.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace velra::pack {
namespace {

// The viewer writes a line from column 1 and then blanks as many columns as the line has
// stored characters short of 80, codes included: a line with codes reaches column 80 only when
// it shows 79 columns itself, and column 80 is then that one blank.
constexpr int shown_columns = 79;
constexpr int slot_capacity = 179;
constexpr int code_length = 3;
constexpr int max_codes = (slot_capacity - shown_columns) / code_length;
// The colours as the viewer opens an article.
constexpr std::uint8_t opening_fg = 11;
constexpr std::uint8_t opening_bg = 0;

constexpr std::uint8_t blank = ' ';
constexpr std::uint8_t full_block = 219;
constexpr std::uint8_t bell_glyph = 7;
constexpr std::uint8_t backspace_glyph = 8;
constexpr std::uint8_t bullet_operator = 249;  // "∙", for the bell's "•"
constexpr std::uint8_t black_square = 254;     // "■", for the backspace's "◘"

// The pen as far as the line knows it: a colour, or not yet set by this line (it then shows
// what the line above left).
constexpr int unset_fg = 16;
constexpr int unset_bg = 8;
constexpr int fg_values = 17;
constexpr int bg_values = 9;
constexpr int pen_states = fg_values * bg_values * 2;  // and whether the last glyph was a bar

// What a cell asks for: one colour over the whole cell (a blank, a full block, a glyph in its
// own background), or a glyph in a foreground and a background.
struct Target {
  bool uniform = true;
  std::uint8_t colour = 0;  // the uniform cell's colour, 0-15
  std::uint8_t ch = blank;
  std::uint8_t fg = 7;
  std::uint8_t bg = 0;
};

Target target_of(const ArtCell& cell) {
  Target target;
  const std::uint8_t ch = drawable_glyph(cell.ch);
  target.ch = ch;
  target.fg = cell.fg;
  target.bg = cell.bg;
  if (ch == 0 || ch == blank || ch == 255) {
    target.colour = cell.bg;
  } else if (ch == full_block) {
    target.colour = cell.fg;
  } else if (cell.fg == cell.bg) {
    target.colour = cell.bg;
  } else {
    target.uniform = false;
  }
  return target;
}

bool is_code_start(std::uint8_t ch) {
  return (ch >= '0' && ch <= '9') || ch == 'B';
}

// Costs in order of weight: a cell shown otherwise than drawn, then a cell whose colour comes
// from the line above (right when read from the top, off by a colour at the top row after a
// scroll), then the codes.
using Cost = std::int64_t;
constexpr Cost mismatch_cost = 1'000'000;
constexpr Cost reliance_cost = 1'000;
constexpr Cost code_cost = 1;
constexpr Cost unreached = std::numeric_limits<Cost>::max();

enum class Code : std::uint8_t { none, fg, bg };

struct Step {
  Code code = Code::none;
  std::uint8_t value = 0;
  std::uint8_t glyph = blank;
  bool mismatch = false;
};

struct Node {
  Cost cost = 0;
  int from = -1;  // the node of the previous column
  int state = 0;
  Step step;
};

struct Pen {
  int fg = unset_fg;
  int bg = unset_bg;
  bool bar = false;
  int codes = 0;
};

class LineEncoder {
 public:
  LineEncoder() { stamp_.fill(0); }

  // `carried`: the colours the line above ends with; `next_first`: the next row's first cell.
  struct Result {
    std::string text;
    std::uint8_t end_fg = 0;
    std::uint8_t end_bg = 0;
    int mismatches = 0;
    int first_mismatch = -1;
    Step first_mismatch_step;
    std::uint8_t first_mismatch_fg = 0;
    std::uint8_t first_mismatch_bg = 0;
  };

  Result encode(const std::array<Target, shown_columns + 1>& row, const Target* next_first,
                std::uint8_t carried_fg, std::uint8_t carried_bg, bool bg_always_black) {
    row_ = &row;
    next_first_ = next_first;
    carried_fg_ = carried_fg;
    carried_bg_ = carried_bg;
    bg_free_ = bg_always_black;
    budget_ = false;
    run();
    if (codes_of_best() > max_codes) {
      budget_ = true;
      run();
    }
    return result();
  }

 private:
  int state_count() const { return pen_states * (budget_ ? max_codes + 1 : 1); }

  int state_of(const Pen& pen) const {
    const int plain = (pen.fg * bg_values + pen.bg) * 2 + (pen.bar ? 1 : 0);
    return budget_ ? plain * (max_codes + 1) + pen.codes : plain;
  }

  Pen pen_of(int state) const {
    Pen pen;
    if (budget_) {
      pen.codes = state % (max_codes + 1);
      state /= max_codes + 1;
    }
    pen.bar = (state & 1) != 0;
    state /= 2;
    pen.bg = state % bg_values;
    pen.fg = state / bg_values;
    return pen;
  }

  int shown_fg(const Pen& pen) const { return pen.fg == unset_fg ? carried_fg_ : pen.fg; }
  int shown_bg(const Pen& pen) const { return pen.bg == unset_bg ? carried_bg_ : pen.bg; }
  Cost fg_reliance(const Pen& pen) const { return pen.fg == unset_fg ? reliance_cost : 0; }
  Cost bg_reliance(const Pen& pen) const {
    return pen.bg == unset_bg && !bg_free_ ? reliance_cost : 0;
  }

  // The glyph a cell is written as under `pen`, and what that costs.
  Cost cell_cost(const Target& target, const Pen& pen, Step& step) const {
    if (target.uniform) {
      const bool by_blank = shown_bg(pen) == target.colour;
      const bool by_block = shown_fg(pen) == target.colour;
      if (by_blank && (!by_block || bg_reliance(pen) <= fg_reliance(pen))) {
        step.glyph = blank;
        return bg_reliance(pen);
      }
      if (by_block) {
        step.glyph = full_block;
        return fg_reliance(pen);
      }
      step.glyph = blank;
      step.mismatch = true;
      return mismatch_cost;
    }
    step.glyph = target.ch;
    if (shown_fg(pen) == target.fg && shown_bg(pen) == target.bg) {
      return fg_reliance(pen) + bg_reliance(pen);
    }
    step.mismatch = true;
    return mismatch_cost;
  }

  // The codes worth trying before column `p`: this cell's colours, and the next glyph's, to be
  // set ahead while this cell does not show them.
  void candidates(int p, std::array<int, 3>& fgs, int& fg_count, std::array<int, 3>& bgs,
                  int& bg_count) const {
    fg_count = bg_count = 0;
    const auto add = [](std::array<int, 3>& list, int& count, int value) {
      for (int i = 0; i < count; ++i) {
        if (list[static_cast<std::size_t>(i)] == value) return;
      }
      list[static_cast<std::size_t>(count++)] = value;
    };
    const Target& here = (*row_)[static_cast<std::size_t>(p)];
    if (here.uniform) {
      add(fgs, fg_count, here.colour);
      if (here.colour < 8) add(bgs, bg_count, here.colour);
    } else {
      add(fgs, fg_count, here.fg);
      add(bgs, bg_count, here.bg);
    }
    for (int q = p + 1; q < shown_columns; ++q) {
      const Target& ahead = (*row_)[static_cast<std::size_t>(q)];
      if (ahead.uniform) continue;
      add(fgs, fg_count, ahead.fg);
      add(bgs, bg_count, ahead.bg);
      break;
    }
  }

  void relax(std::vector<Node>& layer, const Node& node) {
    const auto s = static_cast<std::size_t>(node.state);
    if (stamp_[s] != generation_) {
      stamp_[s] = generation_;
      slot_[s] = static_cast<int>(layer.size());
      layer.push_back(node);
      return;
    }
    Node& kept = layer[static_cast<std::size_t>(slot_[s])];
    if (node.cost < kept.cost) kept = node;
  }

  void next_generation() {
    if (++generation_ == 0) {
      stamp_.fill(0);
      generation_ = 1;
    }
  }

  void run() {
    layers_.resize(shown_columns + 1);
    for (auto& layer : layers_) layer.clear();
    const std::vector<Node> start = {Node{0, -1, state_of(Pen{}), Step{}}};
    const std::vector<Node>* previous = &start;
    std::array<int, 3> fgs{};
    std::array<int, 3> bgs{};
    int fg_count = 0;
    int bg_count = 0;
    for (int p = 0; p <= shown_columns; ++p) {
      std::vector<Node>& layer = layers_[static_cast<std::size_t>(p)];
      next_generation();
      const bool end = p == shown_columns;
      if (end) {
        fg_count = bg_count = 0;
        const Target& last = (*row_)[shown_columns];
        if (last.uniform && last.colour < 8)
          bgs[static_cast<std::size_t>(bg_count++)] = last.colour;
        if (next_first_ != nullptr && !next_first_->uniform) {
          fgs[static_cast<std::size_t>(fg_count++)] = next_first_->fg;
        }
      } else {
        candidates(p, fgs, fg_count, bgs, bg_count);
      }
      for (int n = 0; n < static_cast<int>(previous->size()); ++n) {
        const Node& from = (*previous)[static_cast<std::size_t>(n)];
        const Pen pen = pen_of(from.state);
        const auto try_pen = [&](Pen next, Code code, int value) {
          if (code != Code::none) {
            next.codes = pen.codes + 1;
            if (budget_ && next.codes > max_codes) return;
          }
          Node node;
          node.from = n;
          node.step.code = code;
          node.step.value = static_cast<std::uint8_t>(value);
          node.cost = from.cost + (code != Code::none ? code_cost : 0);
          if (end) {
            node.cost += end_cost(next, node.step);
          } else {
            const Target& target = (*row_)[static_cast<std::size_t>(p)];
            node.cost += cell_cost(target, next, node.step);
            // A bar before a digit or "B" would read as a code: a code must come between.
            if (code == Code::none && pen.bar && is_code_start(node.step.glyph)) return;
            next.bar = node.step.glyph == '|';
          }
          node.state = state_of(next);
          relax(layer, node);
        };
        try_pen(pen, Code::none, 0);
        for (int i = 0; i < fg_count; ++i) {
          Pen next = pen;
          next.fg = fgs[static_cast<std::size_t>(i)];
          try_pen(next, Code::fg, next.fg);
        }
        for (int i = 0; i < bg_count; ++i) {
          Pen next = pen;
          next.bg = bgs[static_cast<std::size_t>(i)];
          try_pen(next, Code::bg, next.bg);
        }
      }
      previous = &layer;
    }
  }

  // Column 80, the viewer's blank in the last background; and whether the next row can get
  // its first glyph's two colours, when it can set only one of them before the glyph.
  Cost end_cost(const Pen& pen, Step& step) const {
    Cost cost = 0;
    const Target& last = (*row_)[shown_columns];
    if (!last.uniform || shown_bg(pen) != last.colour) {
      step.mismatch = true;
      cost += mismatch_cost;
    } else {
      cost += bg_reliance(pen);
    }
    if (next_first_ != nullptr && !next_first_->uniform && shown_fg(pen) != next_first_->fg &&
        shown_bg(pen) != next_first_->bg) {
      cost += mismatch_cost;
    }
    return cost;
  }

  const Node& best() const {
    const std::vector<Node>& last = layers_[shown_columns];
    return *std::min_element(last.begin(), last.end(),
                             [](const Node& a, const Node& b) { return a.cost < b.cost; });
  }

  int codes_of_best() const {
    int codes = 0;
    const Node* node = &best();
    for (int p = shown_columns; p >= 0; --p) {
      if (node->step.code != Code::none) ++codes;
      if (p > 0)
        node = &layers_[static_cast<std::size_t>(p - 1)][static_cast<std::size_t>(node->from)];
    }
    return codes;
  }

  Result result() const {
    std::array<const Node*, shown_columns + 1> path{};
    const Node* node = &best();
    for (int p = shown_columns; p >= 0; --p) {
      path[static_cast<std::size_t>(p)] = node;
      if (p > 0)
        node = &layers_[static_cast<std::size_t>(p - 1)][static_cast<std::size_t>(node->from)];
    }
    Result out;
    int codes = 0;
    Pen pen;
    for (int p = 0; p <= shown_columns; ++p) {
      const Step& step = path[static_cast<std::size_t>(p)]->step;
      if (step.code != Code::none) {
        ++codes;
        out.text += '|';
        if (step.code == Code::fg) {
          out.text += static_cast<char>('0' + step.value / 10);
          out.text += static_cast<char>('0' + step.value % 10);
          pen.fg = step.value;
        } else {
          out.text += 'B';
          out.text += static_cast<char>('0' + step.value);
          pen.bg = step.value;
        }
      }
      if (p < shown_columns) {
        out.text += static_cast<char>(step.glyph);
        if (step.mismatch && out.mismatches++ == 0) {
          out.first_mismatch = p;
          out.first_mismatch_step = step;
          out.first_mismatch_fg = static_cast<std::uint8_t>(shown_fg(pen));
          out.first_mismatch_bg = static_cast<std::uint8_t>(shown_bg(pen));
        }
      }
    }
    // Without codes the viewer's own blanks reach column 80 in the colours the line shows.
    if (codes == 0) {
      while (!out.text.empty() && out.text.back() == static_cast<char>(blank)) out.text.pop_back();
    }
    out.end_fg = static_cast<std::uint8_t>(shown_fg(pen));
    out.end_bg = static_cast<std::uint8_t>(shown_bg(pen));
    return out;
  }

  const std::array<Target, shown_columns + 1>* row_ = nullptr;
  const Target* next_first_ = nullptr;
  int carried_fg_ = 0;
  int carried_bg_ = 0;
  bool bg_free_ = false;
  bool budget_ = false;
  std::vector<std::vector<Node>> layers_;
  std::array<std::uint32_t, pen_states*(max_codes + 1)> stamp_;
  std::array<int, pen_states*(max_codes + 1)> slot_{};
  std::uint32_t generation_ = 0;
};

std::string glyph_words(std::uint8_t ch, int fg, int bg) {
  std::string words =
      ch == blank ? std::string("a blank") : "\"" + std::string(1, static_cast<char>(ch)) + "\"";
  words += " in ";
  words += colour_name(fg);
  words += " on ";
  words += colour_name(bg);
  return words;
}

}  // namespace

std::uint8_t drawable_glyph(std::uint8_t ch) {
  if (ch == bell_glyph) return bullet_operator;
  if (ch == backspace_glyph) return black_square;
  return ch;
}

ArtLines art_to_lines(const AnsiArt& art) {
  ArtLines out;
  const int columns = std::min(art.width, AnsiArt::kept_columns);
  const auto target_at = [&](int row, int column) {
    if (column >= columns) return Target{};
    return target_of(art.at(row, column));
  };
  // An article that never shows a background but black keeps the viewer's black throughout,
  // so a line may leave its background unset.
  bool bg_always_black = true;
  for (const ArtCell& cell : art.cells) {
    const Target target = target_of(cell);
    if ((target.uniform && target.colour != 0 && !(target.ch == full_block)) ||
        (!target.uniform && target.bg != 0)) {
      bg_always_black = false;
      break;
    }
  }
  auto encoder = std::make_unique<LineEncoder>();
  std::array<Target, shown_columns + 1> row{};
  std::uint8_t carried_fg = opening_fg;
  std::uint8_t carried_bg = opening_bg;
  for (int r = 0; r < art.rows; ++r) {
    for (int c = 0; c <= shown_columns; ++c) row[static_cast<std::size_t>(c)] = target_at(r, c);
    Target next_first;
    const bool has_next = r + 1 < art.rows;
    if (has_next) next_first = target_at(r + 1, 0);
    const LineEncoder::Result line = encoder->encode(row, has_next ? &next_first : nullptr,
                                                     carried_fg, carried_bg, bg_always_black);
    carried_fg = line.end_fg;
    carried_bg = line.end_bg;
    for (int c = 0; c < columns; ++c) {
      const ArtCell& cell = art.at(r, c);
      if (cell.ch != drawable_glyph(cell.ch) && cell.source != 0) {
        out.notes.push_back(
            {cell.source - 1, "glyph-substitute",
             std::string("the glyph of byte ") + std::to_string(cell.ch) +
                 " is not drawn by velra's console (it " +
                 (cell.ch == bell_glyph ? "beeps" : "steps back") + "): written as \"" +
                 std::string(1, static_cast<char>(drawable_glyph(cell.ch))) + "\""});
      }
    }
    if (columns == AnsiArt::kept_columns) {
      const ArtCell& last = art.at(r, shown_columns);
      const Target target = row[shown_columns];
      if (last.source != 0 && (!target.uniform || target.colour > 7)) {
        out.notes.push_back({last.source - 1, "column-80",
                             "column 80 holds " + glyph_words(target.ch, target.fg, target.bg) +
                                 ": velra's viewer writes a blank of the line's last background "
                                 "there, so it shows " +
                                 glyph_words(blank, line.end_fg, line.end_bg)});
      }
    }
    if (line.mismatches > 0) {
      const ArtCell& cell = art.at(r, std::min(line.first_mismatch, columns - 1));
      const Target target = row[static_cast<std::size_t>(line.first_mismatch)];
      std::size_t offset = cell.source != 0 ? cell.source - 1 : 0;
      if (cell.source == 0) {
        for (int c = 0; c < columns; ++c) {
          if (art.at(r, c).source != 0) {
            offset = art.at(r, c).source - 1;
            break;
          }
        }
      }
      std::string message =
          std::to_string(line.mismatches) +
          (line.mismatches == 1 ? " character of this row is" : " characters of this row are") +
          " shown in other colours than drawn, the first (column " +
          std::to_string(line.first_mismatch + 1) + ") as " +
          glyph_words(line.first_mismatch_step.glyph, line.first_mismatch_fg,
                      line.first_mismatch_bg) +
          " for " +
          glyph_words(target.ch, target.uniform ? target.colour : target.fg,
                      target.uniform ? target.colour : target.bg) +
          ": a line takes one colour code before a character and 179 characters in all";
      out.notes.push_back({offset, "colour-approximated", std::move(message)});
    }
    out.lines.push_back(line.text);
  }
  return out;
}

}  // namespace velra::pack
