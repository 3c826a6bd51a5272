// SPDX-License-Identifier: GPL-2.0-or-later
#include "screen/page_slider.h"

#include <algorithm>
#include <cstddef>

#include "art/pictures.h"
#include "screen/screen_decoder.h"

namespace velra {

void slide_down(Console& console, int n) {
  for (int row = 0; row <= n; ++row) {
    console.display().set_display_start(row);
    console.delay_ms(slide_step_ms);
  }
}

void slide_up(Console& console, int n) {
  for (int row = n; row >= 0; --row) {
    console.display().set_display_start(row);
    console.delay_ms(slide_step_ms);
  }
}

void show_help(Console& console) {
  slide_down(console, help_page_row);
  console.read_key();
  slide_up(console, help_page_row);
}

void show_notes(Console& console) {
  slide_down(console, notes_page_row);
  console.read_key();
  slide_up(console, notes_page_row);
}

void prepare_pages(Console& console) {
  console.clear_screen();
  // The blanked working screen, copied down, is the ground the help page is decoded over.
  // The notes rows get no such ground: what the help page leaves unwritten shows as blanks,
  // what the notes page leaves keeps whatever the memory held.
  auto cells = console.display().cells();
  const std::size_t page_cells = std::size_t{VgaDisplay::columns} * VgaDisplay::visible_rows;
  std::copy(cells.begin(), cells.begin() + page_cells, cells.begin() + page_cells);
  decode_screen(console.display(), art::help_page(), help_page_row);
  decode_screen(console.display(), art::notes_page(), notes_page_row);
}

void play_intro(Console& console) {
  VgaDisplay& display = console.display();
  slide_down(console, help_page_row);
  console.clear_screen();
  // Decoded straight into the rows on view.
  decode_screen(display, art::intro_picture(), help_page_row);
  console.clear_screen();
  // Out of view above; the slide back brings it down as the intro leaves at the bottom.
  decode_screen(display, art::main_screen(), 0);
  console.delay_ms(intro_hold_ms);
  slide_up(console, help_page_row);
}

}  // namespace velra
