#include "screen/page_slider.h"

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

}  // namespace velra
