// SPDX-License-Identifier: GPL-2.0-or-later
// The one owner of everything the program keeps for its whole run. Each test builds a fresh
// one on the headless front end; velra builds one on the terminal.
#pragma once

#include <cstdint>
#include <string>

#include "app/index_file.h"
#include "core/dos_text_file.h"
#include "core/random_generator.h"
#include "machine/console.h"
#include "machine/front_end.h"
#include "machine/vga_display.h"
#include "viewer/article_loader.h"
#include "viewer/line_store.h"
#include "viewer/pipe_renderer.h"

namespace velra {

struct MenuState {
  std::uint8_t top = 0;  // entries scrolled off above the list
  std::uint8_t row = 1;  // highlighted list row, 1-11
  bool quit = false;
};

struct Program {
  explicit Program(FrontEnd& front_end) : console(display, front_end) {
    file.set_call_check(&Console::check_break_between_calls, &console);
  }

  VgaDisplay display;
  Console console;
  RandomGenerator random;
  IndexTable index;
  MenuState menu;
  DosTextFile file;     // the one reader, reused for the index and every article
  Dac saved_palette{};  // the fade-in target
  LineStore lines;      // obtained once at start-up
  PipeState pipe;       // pipe colours, carried from the last article to the credits
  int scheme = 0;       // auto-colour scheme; the viewer sets 1 on entry
  // The folder the pack files are read from: the current directory for velra.
  std::string directory = ".";

  std::string path_of(const char* name) const { return directory + "/" + name; }
  std::string data_path;  // set at start-up from `directory`
};

// Start-up, the menu loop and the way out; ends the program through the front end.
[[noreturn]] void run_program(Program& program);

}  // namespace velra
