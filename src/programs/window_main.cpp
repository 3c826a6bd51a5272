// SPDX-License-Identifier: GPL-2.0-or-later
// velra in a window: the same command line and program as velra, on the window front end.
#include <optional>

#include "app/program.h"
#include "host/window/window_session.h"
#include "programs/help_text.h"

int main(int argc, char** argv) {
  // Before any display is looked for: the help and the version need none.
  static const velra::programs::ReaderStart start =
      velra::programs::start_reader(velra::programs::window_reader, argc, argv);
  if (start.exit_code) return *start.exit_code;
  return velra::window::run_with_window(
      [](velra::FrontEnd& front_end) {
        // Static storage, not the program thread's stack, which takes its size from the stack
        // limit.
        static std::optional<velra::Program> program;
        program.emplace(front_end);
        velra::run_program(*program);
      },
      nullptr, start.no_pack_note);
}
