// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/stale_text_rule.h"

#include <array>
#include <bit>
#include <bitset>
#include <cstdint>
#include <cstring>
#include <map>
#include <new>
#include <set>
#include <string_view>
#include <unordered_map>

#include "app/program.h"
#include "host/headless/headless_front_end.h"
#include "screen/palette_fader.h"
#include "viewer/article_viewer.h"

namespace velra::pack {

namespace {

constexpr int columns = Console::window_columns;
constexpr int rows = Console::window_rows;
constexpr std::size_t screen_cells = static_cast<std::size_t>(columns * rows);
using Screen = std::array<Cell, screen_cells>;

// How the row came to be drawn, for the message.
enum Occasion : unsigned {
  scrolling_down = 1,
  tab_on = 2,
  tab_off = 4,
  scrolling_up = 8,
  paging = 16,
};

// The frame's rows under the text rows that a bottom line running past column 80 can reach.
constexpr int frame_rows_reached = 2;
// A cell no draw writes: pipe and auto colours clear bit 7 and keep the background below 8.
constexpr Cell mark{0, 0xff};
static_assert(sizeof(Cell) == 2, "the cell memory is compared and copied as bytes");
constexpr std::size_t marked_cells =
    static_cast<std::size_t>(columns * (text_rows + frame_rows_reached));
enum DrawMode : unsigned { pipe_mode = 1, auto_mode = 2 };

struct LineFinding {
  std::bitset<columns> stale;
  unsigned occasions = 0;
  std::set<int> sources;  // the other article lines whose text stays on the row
  std::array<std::bitset<columns>, frame_rows_reached> frame;  // rows 22 and 23
  unsigned frame_modes = 0;
};

void copy_out(const VgaDisplay& display, Screen& screen) {
  std::memcpy(screen.data(), &display.cell(0), sizeof(Screen));
}

void copy_in(VgaDisplay& display, const Screen& screen) {
  std::memcpy(&display.cell(0), screen.data(), sizeof(Screen));
}

// Blanks look alike whatever their foreground; only their background shows.
bool looks_different(const Cell& a, const Cell& b) {
  const auto blank = [](std::uint8_t ch) { return ch == 0x00 || ch == 0x20 || ch == 0xff; };
  if (blank(a.ch) && blank(b.ch)) return (a.attr & 0xf0) != (b.attr & 0xf0);
  return a != b;
}

void restore_text_attr(Console& console, std::uint8_t attr) {
  // Colours 16 and up set bit 7 with their low nibble, as the console's own setters do.
  console.set_text_color(
      static_cast<std::uint8_t>((attr & 0x0f) | ((attr & 0x80) != 0 ? 0x10 : 0)));
  console.set_text_background(static_cast<std::uint8_t>((attr >> 4) & 7));
}

// "column 5" or "columns 3-7, 9".
std::string column_ranges(const std::bitset<columns>& stale) {
  std::string text = stale.count() == 1 ? "column " : "columns ";
  for (int c = 0; c < columns; ++c) {
    if (!stale[static_cast<std::size_t>(c)]) continue;
    int last = c;
    while (last + 1 < columns && stale[static_cast<std::size_t>(last + 1)]) ++last;
    if (!text.ends_with(' ')) text += ", ";
    text += std::to_string(c + 1);
    if (last > c) {
      text += '-';
      text += std::to_string(last + 1);
    }
    c = last;
  }
  return text;
}

std::string occasion_words(unsigned occasions) {
  std::vector<std::string> words;
  if ((occasions & (tab_on | tab_off)) != 0) words.emplace_back("after Tab on and off");
  if ((occasions & scrolling_down) != 0) words.emplace_back("when scrolling down");
  if ((occasions & scrolling_up) != 0) words.emplace_back("when scrolling up");
  if ((occasions & paging) != 0) words.emplace_back("after PgDn, PgUp, End or Home");
  std::string text;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) text += i + 1 == words.size() ? " and " : ", ";
    text += words[i];
  }
  return text;
}

// The text and frame rows a draw wrote, marks where it left them.
struct DrawnScreen {
  std::array<Cell, marked_cells> cells;
};
// What one line writes from its row's first column (a line of 179 characters and its blank
// reach three rows), and the colours and generator it leaves, by line and colours.
constexpr std::size_t row_reach = static_cast<std::size_t>(columns * 3);
struct DrawnRow {
  std::array<Cell, row_reach> cells;
  std::size_t length = 0;   // up to the last cell written
  bool contiguous = false;  // every cell up to there written
  PipeState pipe;
  std::uint8_t attr = 0;
  RandomGenerator random;
};
// Velra's viewer on a headless machine, drawn screen by screen: each draw is taken over what
// the screen held and over the screen as the article opened, and the text rows that differ
// are the cells this draw left alone.
class StaleTextViewer {
 public:
  StaleTextViewer(const std::string& data_path, StaleTextDraws draws) : draws_(draws) {
    impl_.record_frames = false;
    program_.data_path = data_path;
    save_palette(program_.display, program_.saved_palette);
    // velra-pack's main reports memory running out as it does everywhere else.
    if (!program_.lines.allocate_slots()) throw std::bad_alloc();
    // The menu turns blinking off before any article is opened.
    program_.display.set_blink(false);
  }

  // Opens the article and runs through its positions; findings by article line.
  // `begin_offset`: where the article's first begin marker lies in the data file, so that
  // loading it reads from there instead of scanning the file from its start (the lines
  // loaded are the same: the scan stops at that marker).
  std::map<int, LineFinding> run(const std::string& key, std::uint64_t begin_offset,
                                 std::size_t& draws) {
    findings_.clear();
    line_on_row_.fill(0);
    for (auto& row : writer_) row.fill(0);
    for (auto& row : stale_on_row_) row.reset();
    if (draws_ == StaleTextDraws::once_over_marks) program_.file.start_next_open_at(begin_offset);
    state_ = open_article(context_, key);
    copy_out(program_.display, opened_);
    drawn_rows_.clear();
    has_feed_.assign(static_cast<std::size_t>(state_.count) + 1, false);
    for (int n = 1; n <= state_.count; ++n) {
      has_feed_[static_cast<std::size_t>(n)] =
          program_.lines.slot(n).view().find('\n') != std::string_view::npos;
    }
    checked_draw(0);
    for (std::uint16_t top = 0;; ++top) {
      press(key_code::tab, tab_on);
      press(key_code::tab, tab_off);
      if (top >= state_.last_top) break;
      press(scan_code::down, scrolling_down);
    }
    while (state_.top > 0) press(scan_code::up, scrolling_up);
    // Jumps put lines further apart on a row: a page at a time down and up, then End, Home.
    while (state_.top < state_.last_top) press(scan_code::page_down, paging);
    while (state_.top > 0) press(scan_code::page_up, paging);
    press(scan_code::end, paging);
    press(scan_code::home, paging);
    draws += draw_count_;
    draw_count_ = 0;
    return findings_;
  }

  const LineStore& lines() const { return program_.lines; }

 private:
  void press(std::uint8_t key, unsigned occasion) {
    act_on_viewer_key(context_, state_, key);
    if (!state_.redraw) return;
    checked_draw(occasion);
    state_.redraw = false;
  }

  void checked_draw(unsigned occasion) {
    ++draw_count_;
    const ViewerState state = state_;
    copy_out(program_.display, before_);
    if (draws_ == StaleTextDraws::once_over_marks && !feed_in_window(state)) {
      draw_over_marks();
    } else {
      draw_twice(state);
    }
    find_frame_overwrite(state);
    VgaDisplay& display = program_.display;

    for (int row = 0; row < text_rows; ++row) {
      const auto r = static_cast<std::size_t>(row);
      const int line = state_.top + row + 1;
      // Nearly every row is drawn whole: then the line wrote every cell and nothing is stale.
      const std::size_t first = static_cast<std::size_t>(row * columns);
      // The cell memory is one array of character and attribute bytes, as on the adapter.
      if (std::memcmp(&display.cell(first), &fresh_[first], columns * sizeof(Cell)) == 0) {
        writer_[r].fill(line);
        line_on_row_[r] = line;
        stale_on_row_[r].reset();
        continue;
      }
      std::bitset<columns> stale;
      std::set<int> sources;
      for (int column = 0; column < columns; ++column) {
        const std::size_t i = static_cast<std::size_t>(row * columns + column);
        int& writer = writer_[r][static_cast<std::size_t>(column)];
        if (looks_different(display.cell(i), fresh_[i])) {
          stale.set(static_cast<std::size_t>(column));
          if (writer != 0 && writer != line) sources.insert(writer);
        } else {
          writer = line;
        }
      }
      if (stale.any()) {
        LineFinding& finding = findings_[line];
        finding.stale |= stale;
        finding.sources.insert(sources.begin(), sources.end());
        // Cells the same line already left stale on this row came from an earlier occasion.
        const bool carried = line == line_on_row_[r] && (stale & ~stale_on_row_[r]).none();
        if (!carried) finding.occasions |= occasion;
      }
      line_on_row_[r] = line;
      stale_on_row_[r] = stale;
    }
  }

  // The draw over the screen as it was, and the same draw over the screen as the article
  // opened, from the same state.
  void draw_twice(const ViewerState& state) {
    Console& console = program_.console;
    VgaDisplay& display = program_.display;
    const PipeState pipe = program_.pipe;
    const RandomGenerator random = program_.random;
    const int scheme = program_.scheme;
    const std::uint8_t attr = console.text_attr();

    copy_in(display, opened_);
    draw_viewer_screen(context_, state_);
    copy_out(display, fresh_);

    copy_in(display, before_);
    state_ = state;
    program_.pipe = pipe;
    program_.random = random;
    program_.scheme = scheme;
    restore_text_attr(console, attr);
    draw_viewer_screen(context_, state_);
  }

  // One draw over marked cells: the cells it writes are the same whatever lay under them, and
  // a cell still marked after it is one it left alone, showing the screen before (the real
  // draw) or as the article opened (the fresh one). Half the drawing of draw_twice, with the
  // same findings, while nothing scrolls the window: only a line feed in a shown line could.
  void draw_over_marks() {
    screen_from_rows();
    compose(screen_.cells.data(), opened_.data(), fresh_.data());
    compose(screen_.cells.data(), before_.data(), &program_.display.cell(0));
    // The status line below is not looked at: the same on both screens, drawn or not.
    for (std::size_t i = marked_cells; i < screen_cells; ++i) fresh_[i] = program_.display.cell(i);
  }

  // `out` is `drawn` where it was written and `under` where it kept its mark, as 16-bit words
  // so that the compiler does it a vector at a time.
  static void compose(const Cell* __restrict drawn, const Cell* __restrict under,
                      Cell* __restrict out) {
    std::array<std::uint16_t, marked_cells> words;
    std::array<std::uint16_t, marked_cells> unders;
    std::memcpy(words.data(), drawn, sizeof words);
    std::memcpy(unders.data(), under, sizeof unders);
    constexpr auto marked = std::bit_cast<std::uint16_t>(mark);
    for (std::size_t i = 0; i < marked_cells; ++i) {
      const auto left = static_cast<std::uint16_t>(0u - (words[i] == marked ? 1u : 0u));
      words[i] = static_cast<std::uint16_t>((unders[i] & left) | (words[i] & ~left));
    }
    std::memcpy(static_cast<void*>(out), words.data(), sizeof words);
  }

  // The text rows as draw_viewer_screen draws them, row by row from the top, each row taken
  // from the rows already drawn from the same line and colours: what a row writes depends on
  // nothing else (the generator is seeded by each line in auto colour, and only a line feed,
  // kept out of here, could scroll). The status line below is left undrawn: it is not looked
  // at. Ends, as the viewer's draw does, with the console's colours set from the pipe state.
  void screen_from_rows() {
    Console& console = program_.console;
    static const std::array<Cell, marked_cells> all_marked = [] {
      std::array<Cell, marked_cells> cells;
      cells.fill(mark);
      return cells;
    }();
    screen_.cells = all_marked;
    PipeState pipe = program_.pipe;
    RandomGenerator random = program_.random;
    std::uint8_t attr = console.text_attr();
    for (int j = 0; j < text_rows; ++j) {
      const int n = state_.top + j + 1;
      const DrawnRow& row = drawn_row(j, n > state_.count ? 0 : n, pipe, attr, random);
      const std::size_t at = static_cast<std::size_t>(j * columns);
      if (row.contiguous) {
        std::memcpy(&screen_.cells[at], row.cells.data(), row.length * sizeof(Cell));
      } else {
        for (std::size_t k = 0; k < row.length; ++k) {
          if (!(row.cells[k] == mark)) screen_.cells[at + k] = row.cells[k];
        }
      }
      pipe = row.pipe;
      attr = row.attr;
      random = row.random;
    }
    program_.pipe = pipe;
    program_.random = random;
    console.set_text_color(pipe.fg);
    console.set_text_background(pipe.bg);
  }

  // Line `n` (0 for a row past the article's end) drawn at row `j` from these colours, as the
  // viewer draws a row: from its row's first column, on marked cells.
  const DrawnRow& drawn_row(int j, int n, const PipeState& pipe, std::uint8_t attr,
                            const RandomGenerator& random) {
    const std::uint64_t key = std::uint64_t(static_cast<std::uint32_t>(n)) << 32 |
                              std::uint64_t{state_.auto_colour ? 1u : 0u} << 31 |
                              std::uint64_t{static_cast<std::uint8_t>(program_.scheme)} << 24 |
                              std::uint64_t{pipe.fg} << 16 | std::uint64_t{pipe.bg} << 8 | attr;
    if (const auto found = drawn_rows_.find(key); found != drawn_rows_.end()) {
      if (!state_.auto_colour) {
        // A row in pipe colours leaves the generator as it found it.
        found->second.random = random;
      }
      return found->second;
    }
    Console& console = program_.console;
    VgaDisplay& display = program_.display;
    const std::size_t at = static_cast<std::size_t>(j * columns);
    const std::string_view line = n == 0 ? std::string_view{} : program_.lines.slot(n).view();
    // Without a backspace or a carriage return the line writes every cell from its row's
    // first column up to where the cursor stops; with one, the marks tell.
    const bool steps_back = line.find_first_of("\b\r") != std::string_view::npos;
    if (steps_back) {
      for (std::size_t k = 0; k < row_reach; ++k) display.cell(at + k) = mark;
    }
    program_.pipe = pipe;
    program_.random = random;
    restore_text_attr(console, attr);
    console.goto_xy(1, j + 1);
    draw_article_line(console, program_.random, program_.pipe,
                      state_.auto_colour ? program_.scheme : 0, line);
    DrawnRow row;
    if (steps_back) {
      std::memcpy(row.cells.data(), &display.cell(at), sizeof row.cells);
      for (std::size_t k = 0; k < row_reach; ++k) {
        if (!(row.cells[k] == mark)) row.length = k + 1;
      }
      row.contiguous = true;
      for (std::size_t k = 0; k < row.length; ++k) row.contiguous &= !(row.cells[k] == mark);
    } else {
      row.length =
          static_cast<std::size_t>((console.where_y() - 1 - j) * columns + console.where_x() - 1);
      row.contiguous = true;
      std::memcpy(row.cells.data(), &display.cell(at), row.length * sizeof(Cell));
    }
    row.pipe = program_.pipe;
    row.attr = console.text_attr();
    row.random = program_.random;
    return drawn_rows_.emplace(key, row).first->second;
  }

  bool feed_in_window(const ViewerState& state) const {
    const int last = std::min<int>(state.top + text_rows, state.count);
    for (int n = state.top + 1; n <= last; ++n) {
      if (has_feed_[static_cast<std::size_t>(n)]) return true;
    }
    return false;
  }

  // On a screen as the article opened, any change below the text rows but above the status
  // line comes from the line on the bottom row running past column 80.
  void find_frame_overwrite(const ViewerState& state) {
    const int line = state.top + text_rows;
    if (line > state.count) return;
    for (int r = 0; r < frame_rows_reached; ++r) {
      for (int column = 0; column < columns; ++column) {
        const std::size_t i = static_cast<std::size_t>((text_rows + r) * columns + column);
        if (!looks_different(fresh_[i], opened_[i])) continue;
        LineFinding& finding = findings_[line];
        finding.frame[static_cast<std::size_t>(r)].set(static_cast<std::size_t>(column));
        finding.frame_modes |= state.auto_colour ? auto_mode : pipe_mode;
      }
    }
  }

  FrontEnd::Impl impl_;
  FrontEnd front_end_{impl_};
  Program program_{front_end_};
  ViewerContext context_{program_.console,       program_.random,   program_.lines,
                         program_.pipe,          program_.scheme,   program_.file,
                         program_.saved_palette, program_.data_path};
  ViewerState state_;
  Screen opened_{};
  Screen before_{};
  Screen fresh_{};
  std::map<int, LineFinding> findings_;
  StaleTextDraws draws_;
  std::size_t draw_count_ = 0;
  std::vector<bool> has_feed_;  // by article line: an LF in it, which moves the cursor down
  DrawnScreen screen_;
  std::unordered_map<std::uint64_t, DrawnRow> drawn_rows_;
  // After the last draw: the line on each text row and its stale cells.
  std::array<int, text_rows> line_on_row_{};
  // The article line that last drew each text cell, 0 for the frame as the article opened.
  std::array<std::array<int, columns>, text_rows> writer_{};
  std::array<std::bitset<columns>, text_rows> stale_on_row_{};
};

}  // namespace

StaleTextCheck check_stale_text(const std::string& data_path, const std::vector<std::string>& keys,
                                const std::vector<BlockFacts>& blocks, FileDiagnostics& out,
                                StaleTextDraws draws) {
  StaleTextCheck check;
  auto viewer = std::make_unique<StaleTextViewer>(data_path, draws);
  // A line two blocks share is reported once for each rule.
  std::set<std::pair<std::size_t, std::string_view>> reported;
  for (std::size_t k = 0; k < keys.size(); ++k) {
    if (!blocks[k].begun) continue;
    std::map<int, LineFinding> findings;
    try {
      findings = viewer->run(keys[k], blocks[k].begin_offset, check.draws);
    } catch (const ProgramEnded& ended) {
      check.error = ended.exit_code;
      check.message = ended.message;
      return check;
    }
    const std::vector<TextPosition>& starts = blocks[k].line_starts;
    for (const auto& [line, finding] : findings) {
      if (line < 1 || static_cast<std::size_t>(line) > starts.size()) continue;
      const std::size_t file_line = blocks[k].begin_line + static_cast<std::size_t>(line);
      const std::string_view text = viewer->lines().slot(line).view();
      const TextPosition start = starts[static_cast<std::size_t>(line - 1)];
      if (finding.stale.any() && reported.emplace(file_line, "stale-text").second) {
        std::string message = column_ranges(finding.stale);
        message += finding.stale.count() == 1 ? " keeps" : " keep";
        message += " text of an earlier draw ";
        message += occasion_words(finding.occasions);
        Diagnostic& added = out.add({start.line, start.column + text.size()}, Severity::error,
                                    "stale-text", std::move(message));
        for (const int source : finding.sources) {
          if (source < 1 || static_cast<std::size_t>(source) > starts.size()) continue;
          const std::size_t source_line = starts[static_cast<std::size_t>(source - 1)].line;
          added.caused_by_lines.push_back(source_line);
          if (added.notes.size() < 3) {
            added.notes.push_back({out.file, source_line, 1, "the text left there is this line's"});
          }
        }
        added.hint =
            "velra blanks the row by the line's stored length, codes included (3 columns short "
            "for each code): shorten the line or pad it with blanks to 79 shown columns";
      }
      if (finding.frame_modes != 0 && reported.emplace(file_line, "frame-overwrite").second) {
        std::string message =
            "on the bottom text row this line runs past column 80 onto the "
            "frame";
        for (int r = 0; r < frame_rows_reached; ++r) {
          const auto& cells = finding.frame[static_cast<std::size_t>(r)];
          if (cells.none()) continue;
          message += r == 0 || finding.frame[0].none() ? " at " : " and ";
          message += "row ";
          message += std::to_string(text_rows + r + 1);
          message += ' ';
          message += column_ranges(cells);
        }
        if ((finding.frame_modes & pipe_mode) != 0) {
          message +=
              ", which stays so until the article is opened again; a line of 80 shown "
              "columns or more is followed by a blank, so keep it to 79";
        } else {
          message +=
              " after Tab, which stays so until the article is opened again: with Tab on the "
              "codes show too, so keep the line under 80 characters, codes included";
        }
        out.add({start.line, std::min<std::size_t>(text.size(), columns) + start.column},
                Severity::error, "frame-overwrite", std::move(message));
      }
    }
  }
  return check;
}

}  // namespace velra::pack
