// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/stale_text_rule.h"

#include <algorithm>
#include <array>
#include <bit>
#include <bitset>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <string_view>
#include <vector>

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
static_assert(std::endian::native == std::endian::little,
              "a cell's character is its word's low byte");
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

void restore_text_attr(Console& console, std::uint8_t attr) {
  // Colours 16 and up set bit 7 with their low nibble, as the console's own setters do.
  console.set_text_color(
      static_cast<std::uint8_t>((attr & 0x0f) | ((attr & 0x80) != 0 ? 0x10 : 0)));
  console.set_text_background(static_cast<std::uint8_t>((attr >> 4) & 7));
}

// Which cells of a row look different, 1 in `differs` for each; whether any does. Blanks look
// alike whatever their foreground: only their background shows. As 16-bit words of character
// and attribute, without a branch, so that it goes a vector at a time.
bool differing_cells(const Cell* a, const Cell* b, std::array<std::uint8_t, columns>& differs) {
  std::array<std::uint16_t, columns> left;
  std::array<std::uint16_t, columns> right;
  std::memcpy(left.data(), a, sizeof left);
  std::memcpy(right.data(), b, sizeof right);
  const auto blank = [](std::uint16_t word) {
    return static_cast<unsigned>(is_blank_glyph(static_cast<std::uint8_t>(word & 0xff)));
  };
  unsigned any = 0;
  for (std::size_t i = 0; i < columns; ++i) {
    const unsigned both_blank = blank(left[i]) & blank(right[i]);
    const unsigned apart = static_cast<unsigned>(left[i] ^ right[i]);
    // Little-endian: the attribute is the high byte, its background the top four bits.
    const unsigned shown = apart & (both_blank != 0 ? 0xf000u : 0xffffu);
    differs[i] = static_cast<std::uint8_t>(shown != 0);
    any |= shown;
  }
  return any != 0;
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
// reach three rows), and the colours and generator it leaves, by line and colours. The cells
// lie in the viewer's store of drawn cells, from `first`.
constexpr std::size_t row_reach = static_cast<std::size_t>(columns * 3);
struct DrawnRow {
  std::uint32_t colours = 0;  // what it was drawn from: Tab, scheme, pipe colours and attribute
  std::uint32_t first = 0;
  std::uint32_t length = 0;  // up to the last cell written
  bool contiguous = false;   // every cell up to there written
  PipeState pipe;
  std::uint8_t attr = 0;
  RandomGenerator random;
};
// Velra's viewer on a headless machine, drawn screen by screen: each draw is taken over what
// the screen held and over the screen as the article opened, and the text rows that differ
// are the cells this draw left alone.
class StaleTextViewer {
 public:
  StaleTextViewer(const std::string& data_path, StaleTextDraws draws)
      : draws_(draws),
        row_display_(std::make_unique<VgaDisplay>()),
        row_console_(*row_display_, front_end_) {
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
    status_due_ = false;  // opening draws the whole screen
    line_on_row_.fill(0);
    uniform_writer_.fill(0);
    for (auto& row : stale_on_row_) row.reset();
    if (draws_ == StaleTextDraws::once_over_marks) program_.file.start_next_open_at(begin_offset);
    state_ = open_article(context_, key);
    copy_out(program_.display, opened_);
    const std::size_t slots = static_cast<std::size_t>(state_.count) + 1;
    for (auto& by_line : drawn_rows_) by_line.clear();
    drawn_cells_.clear();
    // Room for every line in two colours, so that the store is seldom moved.
    drawn_cells_.reserve(slots * columns * 2);
    if (drawn_rows_.size() < slots) drawn_rows_.resize(slots);
    feeds_up_to_.assign(slots, 0);
    for (int n = 1; n <= state_.count; ++n) {
      const auto at = static_cast<std::size_t>(n);
      feeds_up_to_[at] = feeds_up_to_[at - 1] +
                         (program_.lines.slot(n).view().find('\n') != std::string_view::npos);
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
    if (draws_ == StaleTextDraws::once_over_marks && !feed_in_window(state_)) {
      // The status line is drawn only when a line feed could scroll it into the text rows.
      status_view_ = state_;
      status_due_ = true;
      const ViewerState state = state_;
      draw_over_marks();
      turn_spinner(state_);
      find_frame_overwrite(state);
    } else {
      if (status_due_) draw_due_status_line();
      const ViewerState state = state_;
      draw_twice(state);
      find_frame_overwrite(state);
    }
    VgaDisplay& display = program_.display;

    for (int row = 0; row < text_rows; ++row) {
      const auto r = static_cast<std::size_t>(row);
      const int line = state_.top + row + 1;
      // Nearly every row is drawn whole: then the line wrote every cell and nothing is stale.
      const std::size_t first = static_cast<std::size_t>(row * columns);
      // The cell memory is one array of character and attribute bytes, as on the adapter.
      std::array<std::uint8_t, columns> differs{};
      if (written_whole_[r] ||
          std::memcmp(&display.cell(first), &fresh_[first], columns * sizeof(Cell)) == 0 ||
          !differing_cells(&display.cell(first), &fresh_[first], differs)) {
        uniform_writer_[r] = line;
        line_on_row_[r] = line;
        stale_on_row_[r].reset();
        continue;
      }
      if (uniform_writer_[r] != mixed_writers) {
        writer_[r].fill(uniform_writer_[r]);
        uniform_writer_[r] = mixed_writers;
      }
      std::bitset<columns> stale;
      std::set<int> sources;
      for (std::size_t column = 0; column < columns; ++column) {
        int& writer = writer_[r][column];
        if (differs[column] != 0) {
          stale.set(column);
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

  // The status line as the last draw over marks would have left it, from its view and its
  // spinner, and the colours after it as a draw ends with them.
  void draw_due_status_line() {
    Console& console = program_.console;
    draw_status_line(console, status_view_);
    console.set_text_color(program_.pipe.fg);
    console.set_text_background(program_.pipe.bg);
    status_due_ = false;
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
    written_whole_.reset();
    copy_out(display, before_);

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
  // A row written whole is the same on both screens and is only copied; the others, and the
  // frame rows, are composed. The status line below is not looked at: the same on both
  // screens, drawn or not.
  void draw_over_marks() {
    screen_from_rows();
    Cell* shown = &program_.display.cell(0);
    for (std::size_t row = 0; row < marked_cells / columns; ++row) {
      const std::size_t at = row * columns;
      if (row < text_rows && written_whole_[row]) {
        std::memcpy(static_cast<void*>(shown + at), &screen_.cells[at], columns * sizeof(Cell));
        continue;
      }
      compose(&screen_.cells[at], &opened_[at], &fresh_[at]);
      compose(&screen_.cells[at], shown + at, shown + at);
    }
  }

  // One row of `out` is `drawn` where it was written and `under` where it kept its mark, as
  // 16-bit words so that the compiler does it a vector at a time; `out` may be `under`.
  static void compose(const Cell* drawn, const Cell* under, Cell* out) {
    std::array<std::uint16_t, columns> words;
    std::array<std::uint16_t, columns> unders;
    std::memcpy(words.data(), drawn, sizeof words);
    std::memcpy(unders.data(), under, sizeof unders);
    constexpr auto marked = std::bit_cast<std::uint16_t>(mark);
    for (std::size_t i = 0; i < columns; ++i) {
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
    PipeState pipe = program_.pipe;
    RandomGenerator random = program_.random;
    std::uint8_t attr = console.text_attr();
    // Each row is written from its first column, so the rows written whole are those that
    // the furthest reaching unbroken run so far covers. Cells are marked only where no run
    // has reached: short of the next row, past the last.
    std::size_t reach = 0;
    std::size_t marked_up_to = 0;  // the cells before this hold this draw's marks or writes
    static const std::array<Cell, marked_cells> all_marked = [] {
      std::array<Cell, marked_cells> cells;
      cells.fill(mark);
      return cells;
    }();
    const auto mark_up_to = [&](std::size_t end) {
      if (end <= marked_up_to) return;
      std::memcpy(&screen_.cells[marked_up_to], all_marked.data(),
                  (end - marked_up_to) * sizeof(Cell));
      marked_up_to = end;
    };
    written_whole_.reset();
    for (int j = 0; j < text_rows; ++j) {
      const int n = state_.top + j + 1;
      const DrawnRow& row = drawn_row(n > state_.count ? 0 : n, pipe, attr, random);
      const Cell* cells = drawn_cells_.data() + row.first;
      const std::size_t at = static_cast<std::size_t>(j * columns);
      mark_up_to(at);
      if (row.contiguous) {
        std::memcpy(&screen_.cells[at], cells, row.length * sizeof(Cell));
        marked_up_to = std::max(marked_up_to, at + row.length);
        reach = std::max(reach, at + row.length);
        written_whole_[static_cast<std::size_t>(j)] = reach >= at + columns;
      } else {
        mark_up_to(at + row.length);
        for (std::size_t k = 0; k < row.length; ++k) {
          if (!(cells[k] == mark)) screen_.cells[at + k] = cells[k];
        }
      }
      pipe = row.pipe;
      attr = row.attr;
      random = row.random;
    }
    mark_up_to(marked_cells);
    program_.pipe = pipe;
    program_.random = random;
    console.set_text_color(pipe.fg);
    console.set_text_background(pipe.bg);
  }

  // Line `n` (0 for a row past the article's end) drawn from these colours, as the viewer
  // draws a row: from its row's first column, on marked cells. A row draws alike on every row
  // of the screen (nothing here scrolls), so it is drawn aside, at the top of a screen of its
  // own.
  const DrawnRow& drawn_row(int n, const PipeState& pipe, std::uint8_t attr,
                            const RandomGenerator& random) {
    // In auto colour a line takes only the background from what came before: it sets its own
    // foreground, leaves the pipe colours alone and seeds the generator itself.
    const std::uint32_t colours =
        state_.auto_colour
            ? 1u << 31 | std::uint32_t{static_cast<std::uint8_t>(program_.scheme)} << 24 |
                  (attr & 0x70u)
            : std::uint32_t{pipe.fg} << 16 | std::uint32_t{pipe.bg} << 8 | attr;
    std::vector<DrawnRow>& drawn = drawn_rows_[static_cast<std::size_t>(n)];
    for (DrawnRow& found : drawn) {
      if (found.colours != colours) continue;
      if (state_.auto_colour) {
        found.pipe = pipe;
      } else {
        // A row in pipe colours leaves the generator as it found it.
        found.random = random;
      }
      return found;
    }
    Console& console = row_console_;
    VgaDisplay& display = *row_display_;
    const std::string_view line = n == 0 ? std::string_view{} : program_.lines.slot(n).view();
    // Without a backspace or a carriage return the line writes every cell from its row's
    // first column up to where the cursor stops; with one, the marks tell.
    const bool steps_back = line.find_first_of("\b\r") != std::string_view::npos;
    if (steps_back) {
      for (std::size_t k = 0; k < row_reach; ++k) display.cell(k) = mark;
    }
    DrawnRow& row = drawn.emplace_back();
    row.colours = colours;
    row.pipe = pipe;
    row.random = random;
    restore_text_attr(console, attr);
    console.goto_xy(1, 1);
    draw_article_line(console, row.random, row.pipe, state_.auto_colour ? program_.scheme : 0,
                      line);
    if (steps_back) {
      for (std::size_t k = 0; k < row_reach; ++k) {
        if (!(display.cell(k) == mark)) row.length = static_cast<std::uint32_t>(k + 1);
      }
      row.contiguous = true;
      for (std::size_t k = 0; k < row.length; ++k) row.contiguous &= !(display.cell(k) == mark);
    } else {
      row.length =
          static_cast<std::uint32_t>((console.where_y() - 1) * columns + console.where_x() - 1);
      row.contiguous = true;
    }
    row.first = static_cast<std::uint32_t>(drawn_cells_.size());
    drawn_cells_.resize(row.first + row.length);
    std::memcpy(drawn_cells_.data() + row.first, &display.cell(0), row.length * sizeof(Cell));
    row.attr = console.text_attr();
    return row;
  }

  bool feed_in_window(const ViewerState& state) const {
    const int last = std::min<int>(state.top + text_rows, state.count);
    return last > state.top &&
           feeds_up_to_[static_cast<std::size_t>(last)] != feeds_up_to_[state.top];
  }

  // On a screen as the article opened, any change below the text rows but above the status
  // line comes from the line on the bottom row running past column 80.
  void find_frame_overwrite(const ViewerState& state) {
    const int line = state.top + text_rows;
    if (line > state.count) return;
    for (int r = 0; r < frame_rows_reached; ++r) {
      const std::size_t first = static_cast<std::size_t>((text_rows + r) * columns);
      std::array<std::uint8_t, columns> differs{};
      if (std::memcmp(&fresh_[first], &opened_[first], columns * sizeof(Cell)) == 0 ||
          !differing_cells(&fresh_[first], &opened_[first], differs)) {
        continue;
      }
      LineFinding& finding = findings_[line];
      for (std::size_t column = 0; column < columns; ++column) {
        if (differs[column] != 0) finding.frame[static_cast<std::size_t>(r)].set(column);
      }
      finding.frame_modes |= state.auto_colour ? auto_mode : pipe_mode;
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
  // By article line: how many lines up to it have an LF, which moves the cursor down.
  std::vector<int> feeds_up_to_;
  DrawnScreen screen_;
  std::vector<std::vector<DrawnRow>> drawn_rows_;  // by article line, one for each colours
  std::vector<Cell> drawn_cells_;                  // the cells of those rows, one after another
  std::unique_ptr<VgaDisplay> row_display_;        // where rows are drawn aside
  Console row_console_;
  std::bitset<text_rows> written_whole_;  // by the last draw over marks
  bool status_due_ = false;               // the status line not drawn since a draw over marks
  ViewerState status_view_;               // the view of that draw
  // After the last draw: the line on each text row and its stale cells.
  std::array<int, text_rows> line_on_row_{};
  // The article line that last drew each text cell, 0 for the frame as the article opened:
  // one line for the whole row, or mixed_writers and then a line a cell.
  static constexpr int mixed_writers = -1;
  std::array<int, text_rows> uniform_writer_{};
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
