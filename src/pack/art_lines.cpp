// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/art_lines.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "machine/vga_display.h"
#include "pack/diagnostic.h"

namespace velra::pack {
namespace {

// The viewer writes a line from column 1 and then blanks as many columns as the line has
// stored characters short of 80, codes included, so a row with codes is not blanked to its
// end; after Tab the codes show as text, and a line of 80 characters or more on the bottom row
// spills onto the frame: a line holds 79 characters, codes included.
constexpr int screen_columns = 80;
constexpr int shown_columns = 79;
constexpr int slot_capacity = 179;
constexpr int code_length = 3;
constexpr int max_codes = (slot_capacity - shown_columns) / code_length;
// The colours as the viewer opens an article.
constexpr std::uint8_t opening_fg = 11;

constexpr std::uint8_t blank = ' ';
constexpr std::uint8_t full_block = 219;
constexpr std::uint8_t box_upright = 179;  // "│"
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
  if (is_blank_glyph(ch)) {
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

  struct Result {
    std::string text;
    int codes = 0;
    std::uint8_t end_fg = 0;
    int mismatches = 0;  // of the columns written
    int first_mismatch = -1;
    Step first_mismatch_step;
    std::uint8_t first_mismatch_fg = 0;
    std::uint8_t first_mismatch_bg = 0;
  };

  // Writes columns 1 to `width` of `row`; the line ends in a black background, so the
  // viewer's blanks after it are black. `budget`: the most codes, or -1 for any number.
  // `carried_fg`: the colour the line above ends with; `next_first`: the next row's first
  // cell, whose foreground this line can set at its end.
  Result encode(const std::array<Target, screen_columns>& row, int width, int budget,
                const Target* next_first, std::uint8_t carried_fg, bool count_reliance = true) {
    reliance_ = count_reliance ? reliance_cost : 0;
    row_ = &row;
    width_ = width;
    next_first_ = next_first;
    carried_fg_ = carried_fg;
    budget_ = budget;
    run();
    return result();
  }

  // After an encode with a budget: the fewest cells shown otherwise in columns 1 to `width`
  // by a path that uses at most `codes` codes there and can still end in black.
  int fewest_mismatches(int width, int codes) const {
    Cost best = unreached;
    for (const Node& node : layers_[static_cast<std::size_t>(width - 1)]) {
      const Pen pen = pen_of(node.state);
      if (pen.codes > codes || (shown_bg(pen) != 0 && pen.codes == codes)) continue;
      best = std::min(best, node.cost);
    }
    return best == unreached ? width : static_cast<int>(best / mismatch_cost);
  }

 private:
  int codes_room() const { return budget_ < 0 ? 1 : budget_ + 1; }

  int state_of(const Pen& pen) const {
    const int plain = (pen.fg * bg_values + pen.bg) * 2 + (pen.bar ? 1 : 0);
    return budget_ < 0 ? plain : plain * codes_room() + pen.codes;
  }

  Pen pen_of(int state) const {
    Pen pen;
    if (budget_ >= 0) {
      pen.codes = state % codes_room();
      state /= codes_room();
    }
    pen.bar = (state & 1) != 0;
    state /= 2;
    pen.bg = state % bg_values;
    pen.fg = state / bg_values;
    return pen;
  }

  // Every line ends in black, so every line starts in black, at every scroll position.
  int shown_fg(const Pen& pen) const { return pen.fg == unset_fg ? carried_fg_ : pen.fg; }
  static int shown_bg(const Pen& pen) { return pen.bg == unset_bg ? 0 : pen.bg; }
  Cost fg_reliance(const Pen& pen) const { return pen.fg == unset_fg ? reliance_ : 0; }

  // The glyph a cell is written as under `pen`, and what that costs.
  Cost cell_cost(const Target& target, const Pen& pen, Step& step) const {
    if (target.uniform) {
      if (shown_bg(pen) == target.colour) {
        step.glyph = blank;
        return 0;
      }
      if (shown_fg(pen) == target.colour) {
        step.glyph = full_block;
        return fg_reliance(pen);
      }
      step.glyph = blank;
      step.mismatch = true;
      return mismatch_cost;
    }
    step.glyph = target.ch;
    if (shown_fg(pen) == target.fg && shown_bg(pen) == target.bg) return fg_reliance(pen);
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
    for (int q = p + 1; q < width_; ++q) {
      const Target& ahead = (*row_)[static_cast<std::size_t>(q)];
      if (ahead.uniform) {
        if (ahead.colour == 0) continue;
        add(bgs, bg_count, ahead.colour & 7);
        break;
      }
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
    layers_.resize(static_cast<std::size_t>(width_) + 1);
    for (auto& layer : layers_) layer.clear();
    const std::vector<Node> start = {Node{0, -1, state_of(Pen{}), Step{}}};
    const std::vector<Node>* previous = &start;
    std::array<int, 3> fgs{};
    std::array<int, 3> bgs{};
    int fg_count = 0;
    int bg_count = 0;
    for (int p = 0; p <= width_; ++p) {
      std::vector<Node>& layer = layers_[static_cast<std::size_t>(p)];
      next_generation();
      const bool end = p == width_;
      if (end) {
        fg_count = 0;
        bg_count = 1;
        bgs[0] = 0;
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
            if (budget_ >= 0 && next.codes > budget_) return;
          }
          Node node;
          node.from = n;
          node.step.code = code;
          node.step.value = static_cast<std::uint8_t>(value);
          node.cost = from.cost + (code != Code::none ? code_cost : 0);
          if (end) {
            // The line ends in black, whatever it costs before: the next line starts so.
            if (shown_bg(next) != 0) return;
            node.cost += end_cost(next);
          } else {
            const Target& target = (*row_)[static_cast<std::size_t>(p)];
            node.cost += cell_cost(target, next, node.step);
            // A bar before a digit or "B" would read as a code: a code must come between.
            if (code == Code::none && pen.bar && is_code_start(node.step.glyph)) return;
            next.bar = node.step.glyph == '|';
            if (next.bar) {
              // With no code to spare, the box line's upright stands in for the bar.
              Node boxed = node;
              boxed.step.glyph = box_upright;
              if (!boxed.step.mismatch) boxed.cost += mismatch_cost;
              boxed.step.mismatch = true;
              Pen unbarred = next;
              unbarred.bar = false;
              if (budget_ < 0) unbarred.codes = 0;
              boxed.state = state_of(unbarred);
              relax(layer, boxed);
            }
          }
          if (budget_ < 0) next.codes = 0;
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

  // The next row's first glyph can get its two colours only if this line leaves it one, as
  // it can set just one before the glyph.
  Cost end_cost(const Pen& pen) const {
    Cost cost = 0;
    if (next_first_ != nullptr && !next_first_->uniform && next_first_->bg != 0 &&
        shown_fg(pen) != next_first_->fg) {
      cost += mismatch_cost;
    }
    return cost;
  }

  const Node& best() const {
    const std::vector<Node>& last = layers_[static_cast<std::size_t>(width_)];
    return *std::min_element(last.begin(), last.end(),
                             [](const Node& a, const Node& b) { return a.cost < b.cost; });
  }

  Result result() const {
    std::vector<const Node*> path(static_cast<std::size_t>(width_) + 1);
    const Node* node = &best();
    for (int p = width_; p >= 0; --p) {
      path[static_cast<std::size_t>(p)] = node;
      if (p > 0) {
        node = &layers_[static_cast<std::size_t>(p - 1)][static_cast<std::size_t>(node->from)];
      }
    }
    Result out;
    Pen pen;
    std::size_t kept = 0;  // the text up to the last cell that is not a black blank
    for (int p = 0; p <= width_; ++p) {
      const Step& step = path[static_cast<std::size_t>(p)]->step;
      if (step.code != Code::none) {
        ++out.codes;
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
        kept = out.text.size();
      }
      if (p == width_) break;
      out.text += static_cast<char>(step.glyph);
      if (step.glyph != blank || shown_bg(pen) != 0) kept = out.text.size();
      if (step.mismatch && out.mismatches++ == 0) {
        out.first_mismatch = p;
        out.first_mismatch_step = step;
        out.first_mismatch_fg = static_cast<std::uint8_t>(shown_fg(pen));
        out.first_mismatch_bg = static_cast<std::uint8_t>(shown_bg(pen));
      }
    }
    // The viewer's own blanks after the line are black, as the line ends.
    out.text.resize(kept);
    out.end_fg = static_cast<std::uint8_t>(shown_fg(pen));
    return out;
  }

  const std::array<Target, screen_columns>* row_ = nullptr;
  int width_ = shown_columns;
  const Target* next_first_ = nullptr;
  int carried_fg_ = 0;
  int budget_ = -1;
  Cost reliance_ = reliance_cost;
  std::vector<std::vector<Node>> layers_;
  std::array<std::uint32_t, pen_states*(max_codes + 1)> stamp_;
  std::array<int, pen_states*(max_codes + 1)> slot_{};
  std::uint32_t generation_ = 0;
};

// "\"x\" in yellow on blue", "a blank in blue": how a message names a cell.
std::string glyph_words(std::uint8_t ch, int fg, int bg) {
  if (is_blank_glyph(ch)) return "a blank in " + std::string(colour_name(bg));
  std::string words =
      quoted(std::string(1, static_cast<char>(ch))) + " in " + std::string(colour_name(fg));
  if (ch != full_block) words += " on " + std::string(colour_name(bg));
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
  const auto black = [](const Target& target) { return target.uniform && target.colour == 0; };
  auto encoder = std::make_unique<LineEncoder>();
  std::vector<std::array<Target, screen_columns>> rows(static_cast<std::size_t>(art.rows));
  std::vector<int> widths(rows.size(), 0);  // up to the last cell that is not a black blank
  for (int r = 0; r < art.rows; ++r) {
    auto& row = rows[static_cast<std::size_t>(r)];
    for (int c = 0; c < screen_columns; ++c) {
      row[static_cast<std::size_t>(c)] = target_at(r, c);
      if (!black(row[static_cast<std::size_t>(c)])) widths[static_cast<std::size_t>(r)] = c + 1;
    }
  }
  const auto next_first_of = [&](int r) -> const Target* {
    return r + 1 < art.rows ? &rows[static_cast<std::size_t>(r) + 1][0] : nullptr;
  };

  // Velra blanks a row by the line's stored length, codes included: a row with K codes leaves
  // its last 3K columns as the draw before left them. After Tab the codes show as text, so a
  // line draws all its stored characters; a line of 80 spills onto the frame. For no row to
  // keep text of another, or of itself after Tab, every line's stored characters must end by
  // column 80 - 3K for the most codes K any row takes. So all rows share one limit: with at
  // most `budget` codes a row, the art keeps columns 1 to 80 - 6 * budget (79 at most). The
  // budget chosen loses the fewest cells: those past the columns kept, and those a row with
  // too few codes shows in other colours (each row first alone, with as few codes as it needs
  // read from the top; then again within each budget it needs more than).
  std::vector<int> fewest_codes(rows.size(), 0);
  std::vector<std::uint8_t> carried(rows.size(), opening_fg);
  {
    std::uint8_t carried_fg = opening_fg;
    for (int r = 0; r < art.rows; ++r) {
      carried[static_cast<std::size_t>(r)] = carried_fg;
      const LineEncoder::Result line =
          encoder->encode(rows[static_cast<std::size_t>(r)], shown_columns, -1, next_first_of(r),
                          carried_fg, false);
      fewest_codes[static_cast<std::size_t>(r)] = line.codes;
      carried_fg = line.end_fg;
    }
  }
  constexpr std::array<int, 10> budgets = {0, 1, 2, 3, 4, 5, 6, 8, 10, 12};
  const auto kept_for = [](int b) {
    return std::min(shown_columns, screen_columns - 2 * code_length * b);
  };
  std::array<long, budgets.size()> loss{};
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t i = 0; i < budgets.size(); ++i) {
      for (int c = kept_for(budgets[i]); c < screen_columns; ++c) {
        loss[i] += black(rows[r][static_cast<std::size_t>(c)]) ? 0 : 1;
      }
    }
    if (fewest_codes[r] <= budgets[0]) continue;
    // One encode within the largest budget tells what each smaller one would lose.
    encoder->encode(rows[r], shown_columns, budgets.back(), next_first_of(static_cast<int>(r)),
                    carried[r], false);
    for (std::size_t i = 0; i < budgets.size(); ++i) {
      if (fewest_codes[r] > budgets[i]) {
        loss[i] += encoder->fewest_mismatches(kept_for(budgets[i]), budgets[i]);
      }
    }
  }
  const auto cheapest = std::min_element(loss.begin(), loss.end());
  const int budget = budgets[static_cast<std::size_t>(cheapest - loss.begin())];
  const int width = kept_for(budget);

  std::uint8_t carried_fg = opening_fg;
  for (int r = 0; r < art.rows; ++r) {
    const auto& row = rows[static_cast<std::size_t>(r)];
    const LineEncoder::Result line =
        encoder->encode(row, width, budget, next_first_of(r), carried_fg);
    carried_fg = line.end_fg;
    for (int c = 0; c < columns; ++c) {
      const ArtCell& cell = art.at(r, c);
      if (cell.ch != drawable_glyph(cell.ch) && cell.source != 0) {
        out.notes.push_back(
            {cell.source - 1, "glyph-substitute",
             "the glyph " + quoted(std::string(1, static_cast<char>(cell.ch))) + " (byte " +
                 std::to_string(cell.ch) + ") is not drawn by velra's console (it " +
                 (cell.ch == bell_glyph ? "beeps" : "steps back") + "): written as " +
                 quoted(std::string(1, static_cast<char>(drawable_glyph(cell.ch))))});
      }
    }
    int lost = 0;
    int first_lost = -1;
    for (int c = width; c < screen_columns; ++c) {
      if (black(row[static_cast<std::size_t>(c)])) continue;
      if (lost++ == 0) first_lost = c;
    }
    if (lost > 0) {
      const ArtCell& cell = art.at(r, std::min(first_lost, columns - 1));
      const Target& target = row[static_cast<std::size_t>(first_lost)];
      std::string message = "column " + std::to_string(first_lost + 1) + " holds " +
                            glyph_words(target.ch, target.uniform ? target.colour : target.fg,
                                        target.uniform ? target.colour : target.bg) +
                            ", but the article keeps columns 1-" + std::to_string(width) +
                            " only (" + std::to_string(lost) + (lost == 1 ? " cell" : " cells") +
                            " of this row left out)";
      message += budget == 0
                     ? ": the viewer writes a blank of the line's background in column 80"
                     : ": with up to " + std::to_string(budget) +
                           " colour codes a row, velra blanks a row only to column " +
                           std::to_string(screen_columns - code_length * budget) +
                           " and shows the codes as text after Tab, so the rest would keep text "
                           "of earlier draws";
      out.notes.push_back(
          {cell.source != 0 ? cell.source - 1 : 0, "columns-left-out", std::move(message)});
    }
    out.cells_shown_otherwise += lost + line.mismatches;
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
          ": a line takes one colour code before a character, and at most " +
          std::to_string(budget) + " codes a row here";
      out.notes.push_back({offset, "colour-approximated", std::move(message)});
    }
    out.lines.push_back(line.text);
  }
  out.codes_a_row = budget;
  return out;
}

}  // namespace velra::pack
