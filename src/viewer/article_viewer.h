// SPDX-License-Identifier: GPL-2.0-or-later
// The viewer: 21 text rows of one article over the viewer frame, the status line with the
// position, the progress bar and the spinner, and the keys that scroll and recolour. It reads
// keys until Enter or Esc; it allocates nothing and leaves the pages below the screen alone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/dos_text_file.h"
#include "core/random_generator.h"
#include "machine/console.h"
#include "machine/vga_display.h"
#include "viewer/line_store.h"
#include "viewer/pipe_renderer.h"

namespace velra {

// What the viewer uses of the program's state, all owned by the caller.
struct ViewerContext {
  Console& console;
  RandomGenerator& random;
  LineStore& lines;  // allocated
  PipeState& pipe;
  int& scheme;  // the auto-colour scheme, 1-5
  DosTextFile& file;
  const Dac& saved_palette;  // the palette to fade in to
  const std::string& data_path;
};

// The place the viewer keeps for one article; fresh on every entry.
struct ViewerState {
  std::uint16_t top = 0;  // lines scrolled off above row 1
  std::uint16_t count = 0;
  std::uint16_t last_top = 0;
  bool auto_colour = false;
  bool leave = false;
  bool redraw = true;
  int spinner = 1;        // 1-4
  int spinner_phase = 1;  // 1-6
};

inline constexpr int text_rows = 21;
// Where the frame shows the article's key; the frame's border is in the last column.
inline constexpr int key_column = 12;
inline constexpr int key_row = 23;

// Shows the article whose block carries `key` until Enter or Esc. The caller has faded the
// palette to black. A data file that cannot be read ends the program with its run-time error.
// On return TextAttr holds the pipe colours.
void view_article(ViewerContext& context, std::string_view key);

// The steps view_article is made of, for tools that drive the viewer key by key and look at
// each screen: the entry (pages, frame, fade-in, the key, the article loaded), one draw of the
// screen, and one key's action, which sets `redraw` or `leave`.
ViewerState open_article(ViewerContext& context, std::string_view key);
void draw_viewer_screen(ViewerContext& context, ViewerState& state);
// The parts of that draw below the text: the status line as it shows this view, and the
// spinner's turn to its next glyph and colour, which every draw makes.
void draw_status_line(Console& console, const ViewerState& state);
void turn_spinner(ViewerState& state);
void act_on_viewer_key(ViewerContext& context, ViewerState& state, std::uint8_t key);

// One text row at the cursor as the viewer draws it: the line in pipe colours, or in auto
// colour when `auto_scheme` is 1-5, then the blanks that pad it.
void draw_article_line(Console& console, RandomGenerator& random, PipeState& pipe, int auto_scheme,
                       std::string_view line);

// The status line's bar: how many of its ten cells are filled for this view.
int filled_bar_cells(std::uint16_t top, std::uint16_t count);

}  // namespace velra
