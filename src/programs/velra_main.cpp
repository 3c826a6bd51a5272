// SPDX-License-Identifier: GPL-2.0-or-later
// velra on the terminal: the command line first, then the terminal front end runs the program
// and gives the terminal back.
#include <optional>

#include "app/program.h"
#include "host/terminal/tty/terminal_session.h"
#include "programs/help_text.h"

int main(int argc, char** argv) {
  // Before the terminal is looked at: `velra --help | less` works anywhere.
  static const velra::programs::ReaderStart start =
      velra::programs::start_reader(velra::programs::terminal_reader, argc, argv);
  if (start.exit_code) return *start.exit_code;
  return velra::run_with_terminal(
      [](velra::FrontEnd& front_end) {
        // Some 400 KB (the adapter's memory, the read buffer, the index): static storage, not a
        // stack that a limit of a few hundred KB would overflow before anything is drawn.
        static std::optional<velra::Program> program;
        program.emplace(front_end);
        velra::run_program(*program);
      },
      start.no_pack_note);
}
