// SPDX-License-Identifier: GPL-2.0-or-later
#include <string>

#include "app/exit_sequence.h"
#include "app/main_menu.h"
#include "app/program.h"
#include "core/run_time_error.h"
#include "screen/page_slider.h"
#include "screen/palette_fader.h"

namespace velra {

namespace {

constexpr std::uint16_t hidden_cursor_shape = 0x2607;

void load_index_or_fail(Program& program) {
  const std::string path = program.path_of(index_file_name);
  const IndexLoadResult result = load_index(program.file, path.c_str(), program.index);
  if (result.error != 0) {
    program.console.run_time_error(result.error, std::string(result.place) + " " + path);
  }
}

// The first menu screen. Unlike the redraw after an article, the first titles go onto the
// picture without the list's blanks, and the picture's thumb mark is erased only after them
// and after blinking is off: a title long enough to reach the mark's cell loses that
// character until the list is next drawn.
void draw_main_screen(Program& program) {
  play_intro(program.console);
  draw_menu_picture(program);
  program.menu.top = 0;
  program.menu.row = 1;
  write_titles(program, program.menu.top);
  program.display.set_blink(false);
  erase_picture_thumb(program.console);
}

}  // namespace

void run_program(Program& program) {
  save_palette(program.display, program.saved_palette);
  if (!program.lines.allocate_slots()) {
    program.console.run_time_error(dos_error::heap_overflow, "allocating the 1200 line slots");
  }
  program.menu.quit = false;
  program.display.set_cursor_shape(hidden_cursor_shape);
  program.data_path = program.path_of(data_file_name);
  load_index_or_fail(program);
  draw_main_screen(program);
  run_menu_loop(program);
  run_exit_sequence(program.console, program.random, program.pipe, program.saved_palette);
}

}  // namespace velra
