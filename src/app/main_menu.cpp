// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/main_menu.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <string>

#include "art/pictures.h"
#include "core/short_string.h"
#include "screen/page_slider.h"
#include "screen/palette_fader.h"
#include "screen/screen_decoder.h"
#include "viewer/article_viewer.h"

namespace velra {

namespace {

// The thumb runs down column 71 from row 11 over 6 more rows; the picture's own mark on its
// track is erased when the menu is drawn.
constexpr int thumb_column = 71;
constexpr int thumb_first_row = 11;
constexpr int thumb_travel = 6;
constexpr int thumb_erased_row = 12;
constexpr std::uint8_t thumb_glyph = 219;
// The picture's "[ a u t h o r ]" under the author line is blanked once.
constexpr int footer_row = 24;
constexpr int footer_blanked_columns = 17;
constexpr int tag_row = 2;
constexpr int help_tag_column = 1;
constexpr int notes_tag_column = 71;

// Text attributes of the menu's parts.
constexpr std::uint8_t list_colour = 8;  // dark grey on black
constexpr std::uint8_t list_background = 0;
constexpr std::uint8_t thumb_colour = 14;   // yellow
constexpr std::uint8_t author_colour = 10;  // light green
// Blink bit 7 with background 10's low bits: green on light green once blinking is off.
constexpr std::uint8_t selection_colour = 194;
constexpr std::uint8_t selection_background = 10;
constexpr std::uint8_t tag_bracket_colour = 15;  // white
constexpr std::uint8_t tag_key_colour = 14;      // yellow
constexpr std::uint8_t tag_slash_colour = 10;    // light green
constexpr std::uint8_t tag_name_colour = 2;      // green

// A row's worth of blanks in the program's image, not on the heap: the menu allocates nothing.
constexpr std::array<char, 80> spaces = [] {
  std::array<char, 80> row{};
  row.fill(' ');
  return row;
}();

// A view into the static row, so it stays valid after the call; a request above 80 is cut to 80.
std::string_view blanks(std::size_t n) {
  return std::string_view(spaces.data(), std::min(n, spaces.size()));
}

// Rows count from 1 and top is the number of entries scrolled off above, so top 3 with row 2
// selects entry 5, which indexes the tables directly.
int selected(const Program& program) {
  return program.menu.top + program.menu.row;
}

const String255& selected_title(const Program& program) {
  return program.index.titles[static_cast<std::size_t>(selected(program))];
}

// An empty index has no thumb: its row would divide by the entry count.
bool has_thumb(const Program& program) {
  return program.index.count > 0;
}

// Must run before row or top changes: the thumb and the title to restore are both found from the
// current selection.
void unhighlight(Program& program) {
  Console& console = program.console;
  if (has_thumb(program)) {
    console.goto_xy(thumb_column, thumb_row(program));
    console.write_char(' ');
  }
  console.set_text_color(list_colour);
  console.goto_xy(list_column, list_screen_row(program.menu.row));
  console.write_text(selected_title(program).view());
  console.write_line();
}

void draw_selection(Program& program) {
  Console& console = program.console;
  if (has_thumb(program)) {
    console.goto_xy(thumb_column, thumb_row(program));
    console.set_text_color(thumb_colour);
    console.write_char(thumb_glyph);
    console.write_line();
  }
  // Each author line is centred by its own length, so a shorter one would leave the ends of the
  // last one standing without this blanking.
  write_centred(console, blanks(author_blanked_columns), author_row);
  console.set_text_color(author_colour);
  const String255 by_line =
      join("by ", program.index.authors[static_cast<std::size_t>(selected(program))].view());
  write_centred(console, by_line.view(), author_row);
  console.goto_xy(list_column, list_screen_row(program.menu.row));
  console.set_text_color(selection_colour);
  console.set_text_background(selection_background);
  console.write_text(selected_title(program).view());
  console.write_line();
  console.set_text_color(list_colour);
  // Neither unhighlight nor draw_list sets a background, so titles they write later would keep the
  // selection's if it were not taken off here.
  console.set_text_background(list_background);
}

// Row 0 means the selection was already on the top row: it goes back to 1 and the list scrolls
// instead. From top 3, row 1 (entry 4) this gives top 2, row 1 (entry 3). On the first entry
// nothing moves, and the next draw_selection puts the highlight back.
void move_up(Program& program) {
  MenuState& menu = program.menu;
  unhighlight(program);
  --menu.row;
  if (menu.row == 0) {
    menu.row = 1;
    if (menu.top > 0) {
      --menu.top;
      draw_list(program, menu.top);
    }
  }
}

void move_down(Program& program) {
  MenuState& menu = program.menu;
  unhighlight(program);
  if (menu.row < list_rows) {
    // Keeps the selection off the blank rows of a short list: with three entries it stops at row
    // 3, and with none it stays where it is.
    if (selected(program) < program.index.count) ++menu.row;
  } else if (menu.top + list_rows < program.index.count) {
    // The selection stays on the bottom row while the list moves under it, until the last entry
    // has reached that row.
    ++menu.top;
    draw_list(program, menu.top);
  }
}

void view_selected(Program& program) {
  Console& console = program.console;
  fade_out(console);
  ViewerContext context{console,        program.random, program.lines,         program.pipe,
                        program.scheme, program.file,   program.saved_palette, program.data_path};
  view_article(context, program.index.keys[static_cast<std::size_t>(selected(program))].view());
  // Back from the viewer the menu is redrawn with the palette as it is: no fade.
  redraw_menu_screen(program);
}

}  // namespace

void write_centred(Console& console, std::string_view text, int y) {
  console.goto_xy(centred_column(static_cast<int>(text.size())), y);
  console.write_text(text);
}

void draw_tags(Console& console) {
  // The parts follow each other from the cursor, so only the first needs a position. "[f2/notes]"
  // is 10 characters and fills columns 71 to 80; a longer name would run past the row's end. White
  // is left set afterwards.
  const auto tag = [&console](int x, std::string_view key, std::string_view name) {
    console.goto_xy(x, tag_row);
    console.set_text_color(tag_bracket_colour);
    console.write_text("[");
    console.set_text_color(tag_key_colour);
    console.write_text(key);
    console.set_text_color(tag_slash_colour);
    console.write_text("/");
    console.set_text_color(tag_name_colour);
    console.write_text(name);
    console.set_text_color(tag_bracket_colour);
    console.write_text("]");
  };
  tag(help_tag_column, "f1", "help");
  tag(notes_tag_column, "f2", "notes");
}

void write_titles(Program& program, int top) {
  Console& console = program.console;
  for (int r = 1; r <= list_rows; ++r) {
    console.goto_xy(list_column, list_screen_row(r));
    const std::size_t entry = static_cast<std::size_t>(top + r);
    // Rows past the last entry write empty titles, since load_index clears the whole table; the
    // test covers a row beyond the table's last slot.
    if (entry < program.index.titles.size()) console.write_text(program.index.titles[entry].view());
    console.write_line();
  }
}

// Blanks every row before writing, so a long title leaves no tail behind a shorter one. The
// colours are the caller's: unhighlight or draw_menu_picture has set the list colour by then.
void draw_list(Program& program, int top) {
  Console& console = program.console;
  for (int r = 1; r <= list_rows; ++r) {
    console.goto_xy(list_column, list_screen_row(r));
    console.write_text(blanks(list_blanked_columns));
    console.write_line();
  }
  write_titles(program, top);
}

int thumb_row(const Program& program) {
  const int count = program.index.count;
  assert(count > 0 && "thumb row of an empty index");
  // Adding count before dividing by twice the count rounds 6 * selected / count to the nearest
  // row. With 10 entries, entry 1 gives 11 + 22 / 20 = 12 and entry 10 gives 11 + 130 / 20 = 17;
  // with 50, entry 1 stays on row 11.
  return thumb_first_row + (2 * thumb_travel * selected(program) + count) / (2 * count);
}

void draw_menu_picture(Program& program) {
  Console& console = program.console;
  prepare_pages(console);
  // The picture goes down before the tags and the footer blanks, which overwrite parts of it.
  decode_screen(program.display, art::main_screen(), 0);
  draw_tags(console);
  console.set_text_color(list_colour);
  write_centred(console, blanks(footer_blanked_columns), footer_row);
}

// Row 12 is also a place the real thumb can take, so this has to come before draw_selection, never
// after it.
void erase_picture_thumb(Console& console) {
  console.goto_xy(thumb_column, thumb_erased_row);
  console.write_char(' ');
  console.write_line();
}

// The scroll position and row are kept. The highlight, thumb and author line are still absent
// here; run_menu_loop adds them at the start of its next pass.
void redraw_menu_screen(Program& program) {
  draw_menu_picture(program);
  erase_picture_thumb(program.console);
  draw_list(program, program.menu.top);
}

void run_menu_loop(Program& program) {
  Console& console = program.console;
  while (!program.menu.quit) {
    // Drawn on every pass, even after a key that moved nothing, because move_up and move_down take
    // the highlight off before they know whether they can move.
    draw_selection(program);
    const std::uint8_t key = console.read_key();
    // Characters and scan codes are matched as the same kind of byte, which is why one case can
    // answer to both a function key and a typed character.
    switch (key) {
      case key_code::escape:
        program.menu.quit = true;
        break;
      case scan_code::up:
      case '8':
        move_up(program);
        break;
      case scan_code::down:
      case '2':
        move_down(program);
        break;
      case key_code::enter:
        // An empty index has no entry to open.
        if (program.index.count == 0) break;
        view_selected(program);
        break;
      case scan_code::f1:  // also ";"
      case scan_code::f5:  // also "?"
        // After help or notes the loop redraws only the selection, not the picture or the list, so
        // these pages have to leave the menu's own cells as they were.
        show_help(console);
        break;
      case scan_code::f2:  // also "<"
        show_notes(console);
        break;
      default:
        break;
    }
  }
}

}  // namespace velra
