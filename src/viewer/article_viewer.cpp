// SPDX-License-Identifier: GPL-2.0-or-later
#include "viewer/article_viewer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "art/pictures.h"
#include "screen/page_slider.h"
#include "screen/palette_fader.h"
#include "screen/screen_decoder.h"
#include "viewer/article_loader.h"
#include "viewer/auto_colour_renderer.h"

namespace velra {

namespace {

// Shows one article as a scrolling page driven by keys. view_article has open_article paint the
// frame, load the lines and work out the last scroll position, then loops: draw if redraw is set,
// wait for a key, let act_on_viewer_key change the state. A key that scrolls or recolours draws
// nothing itself; it sets redraw, and draw_viewer_screen does the rest. The pipe colours in the
// context outlive each draw, so the next one begins with what the last one left.
constexpr int screen_columns = 80;
constexpr int status_row = 24;
constexpr int position_column = 9;
constexpr int bar_column = 66;
constexpr int bar_cells = 10;
constexpr std::uint16_t page_step = 20;

constexpr std::uint8_t bar_filled_glyph = 254;
constexpr std::uint8_t bar_empty_glyph = 250;
constexpr std::array<std::uint8_t, 4> spinner_glyphs = {179, '\\', '-', '/'};
constexpr std::array<std::uint8_t, 6> spinner_colours = {8, 3, 11, 15, 11, 3};

constexpr std::uint8_t opening_fg = 11;
constexpr std::uint8_t opening_bg = 0;

void draw_text_rows(ViewerContext& context, const ViewerState& state) {
  Console& console = context.console;
  for (int j = 1; j <= text_rows; ++j) {
    console.goto_xy(1, j);
    const int n = state.top + j;
    // Past the article's end an empty line, not the end marker or an earlier article's line
    // left in the slot, in pipe mode as in auto mode; written like any other, so it blanks
    // its row in the colours in effect, and in auto colours reseeds the generator (with 0).
    const std::string_view line =
        n > state.count ? std::string_view{} : context.lines.slot(n).view();
    // The pipe state passes from row to row, so a colour set by a code in one line holds for the
    // rows below until another code changes it.
    draw_article_line(console, context.random, context.pipe, state.auto_colour ? context.scheme : 0,
                      line);
  }
}

void draw_position(Console& console, const ViewerState& state) {
  // The text rows can leave another background behind; the 0 set here also serves the bar and the
  // spinner, which set only the foreground.
  console.set_text_background(0);
  console.goto_xy(position_column, status_row);
  console.set_text_color(15);
  // The number of the line on row 21, also when the article is shorter.
  console.write_number(state.top + text_rows);
  console.write_char(' ');
  console.set_text_color(14);
  console.write_text("/ ");
  console.set_text_color(10);
  console.write_number(state.count);
  // Wipes what is left over when the text gets shorter, as when 100 becomes 99 and everything
  // after it moves one column left.
  console.write_text("     ");
}

void draw_bar(Console& console, const ViewerState& state) {
  console.goto_xy(bar_column, status_row);
  console.set_text_color(11);
  const int filled = filled_bar_cells(state.top, state.count);
  for (int i = 0; i < filled; ++i) console.write_char(bar_filled_glyph);
  console.set_text_color(8);
  for (int i = filled; i < bar_cells; ++i) console.write_char(bar_empty_glyph);
}

void draw_spinner(Console& console, const ViewerState& state) {
  // Relies on the cursor draw_bar leaves: ten cells from column 66 end at 75, so the spinner lands
  // in column 76 and must be drawn straight after the bar.
  console.set_text_color(spinner_colours[static_cast<std::size_t>(state.spinner_phase - 1)]);
  console.write_char(spinner_glyphs[static_cast<std::size_t>(state.spinner - 1)]);
}

}  // namespace

void draw_status_line(Console& console, const ViewerState& state) {
  draw_position(console, state);
  draw_bar(console, state);
  draw_spinner(console, state);
}

void turn_spinner(ViewerState& state) {
  // Both counters run from 1 to their table's size: phase 5 gives 6, and 6 gives 6 % 6 + 1 = 1.
  state.spinner_phase = state.spinner_phase % static_cast<int>(spinner_colours.size()) + 1;
  state.spinner = state.spinner % static_cast<int>(spinner_glyphs.size()) + 1;
}

void draw_viewer_screen(ViewerContext& context, ViewerState& state) {
  Console& console = context.console;
  draw_text_rows(context, state);
  draw_status_line(console, state);
  turn_spinner(state);
  // The next draw starts from the pipe state this one ended with.
  console.set_text_color(context.pipe.fg);
  console.set_text_background(context.pipe.bg);
}

void act_on_viewer_key(ViewerContext& context, ViewerState& state, std::uint8_t key) {
  switch (key) {
    case key_code::tab:
      state.auto_colour = !state.auto_colour;
      state.redraw = true;
      break;
    case key_code::enter:
    case key_code::escape:
      state.leave = true;
      break;
    case key_code::space:
      // Auto-coloured rows do not use this foreground, so a colour picked there shows only once
      // Tab returns to pipe colours.
      context.pipe.fg = static_cast<std::uint8_t>(context.random.random(15) + 1);
      state.redraw = true;
      break;
    case scan_code::f1:
    case scan_code::f5:
      show_help(context.console);
      break;
    case scan_code::home:
      state.top = 0;
      state.redraw = true;
      break;
    case scan_code::up:
      if (state.top > 0) {
        --state.top;
        state.redraw = true;
      }
      break;
    case scan_code::page_up:
      state.top = state.top > page_step ? static_cast<std::uint16_t>(state.top - page_step) : 0;
      state.redraw = true;
      break;
    case scan_code::left:
      // Wraps from 1 to 5, because scheme 0 would mean pipe colours to draw_article_line.
      context.scheme = context.scheme - 1 == 0 ? auto_scheme_count : context.scheme - 1;
      state.redraw = true;
      break;
    case scan_code::right:
      context.scheme = context.scheme + 1 > auto_scheme_count ? 1 : context.scheme + 1;
      state.redraw = true;
      break;
    case scan_code::end:
      state.top = state.last_top;
      state.redraw = true;
      break;
    case scan_code::down:
      if (state.top < state.last_top) {
        ++state.top;
        state.redraw = true;
      }
      break;
    case scan_code::page_down:
      state.top = static_cast<std::uint16_t>(state.top + page_step);
      // With 80 lines last_top is 59: from top 40 the step gives 60, and 60 + 21 passes 80, so top
      // falls back to 59.
      if (state.top + text_rows > state.count) state.top = state.last_top;
      state.redraw = true;
      break;
    default:
      break;
  }
}

void draw_article_line(Console& console, RandomGenerator& random, PipeState& pipe, int auto_scheme,
                       std::string_view line) {
  if (auto_scheme != 0) {
    render_auto_line(console, random, auto_scheme, line);
  } else {
    render_pipe_line(console, pipe, line);
  }
  // The padding counts stored characters, codes included, so coded lines fall short; a
  // line of 80 or more gets one blank.
  console.write_char(' ',
                     static_cast<std::int16_t>(screen_columns - static_cast<int>(line.size())));
}

int filled_bar_cells(std::uint16_t top, std::uint16_t count) {
  // An empty article is shown whole.
  if (count == 0) return bar_cells;
  // The shown share in per cent, rounded halves up, plus 1.
  const std::uint32_t shown = std::uint32_t{top} + text_rows;
  // Adding count before dividing by twice count rounds in integers. With 80 lines, top 0 gives
  // 4280 / 160 + 1 = 27, so 2 cells; top 59 gives 101, so 10. A short article can go far past 100,
  // hence the cap.
  const std::uint32_t p = (200 * shown + count) / (2u * count) + 1;
  return static_cast<int>(std::min<std::uint32_t>(p / 10, bar_cells));
}

ViewerState open_article(ViewerContext& context, std::string_view key) {
  Console& console = context.console;
  prepare_pages(console);
  ViewerState state;
  context.scheme = 1;
  console.set_text_background(0);
  context.pipe.fg = opening_fg;
  context.pipe.bg = opening_bg;

  console.clear_screen();
  decode_screen(console.display(), art::viewer_frame(), 0);
  // The frame is on screen before the article is read.
  fade_in(console, context.saved_palette);
  console.goto_xy(key_column, key_row);
  render_auto_line(console, context.random, context.scheme, key);
  // render_auto_line leaves its own foreground set, so the pipe colours are put back before the
  // first draw; auto rows set no background and take this one.
  console.set_text_color(context.pipe.fg);
  console.set_text_background(context.pipe.bg);

  const ArticleLoadResult loaded =
      load_article(context.file, context.data_path.c_str(), context.lines, key);
  if (loaded.error != 0) {
    console.run_time_error(loaded.error, std::string(loaded.place) + " " + context.data_path);
  }
  state.count = loaded.count;
  // Fewer than 21 lines must not reach the subtraction, whose negative result would wrap in 16
  // bits; they get 0 and cannot scroll.
  state.last_top =
      state.count >= text_rows ? static_cast<std::uint16_t>(state.count - text_rows) : 0;
  return state;
}

void view_article(ViewerContext& context, std::string_view key) {
  Console& console = context.console;
  ViewerState state = open_article(context, key);
  for (;;) {
    if (state.leave) return;
    if (state.redraw) {
      draw_viewer_screen(context, state);
      state.redraw = false;
    }
    act_on_viewer_key(context, state, console.read_key());
  }
}

}  // namespace velra
