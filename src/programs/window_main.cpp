// SPDX-License-Identifier: GPL-2.0-or-later
// velra in a window: the same program as velra, on the window front end.
#include <cstdio>
#include <optional>
#include <string_view>

#include "app/program.h"
#include "core/version.h"
#include "host/window/window_session.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    std::printf("velra-window %s\n", velra::project_version);
    return 0;
  }
  return velra::window::run_with_window([](velra::FrontEnd& front_end) {
    // Static storage, not the program thread's stack, which takes its size from the stack limit.
    static std::optional<velra::Program> program;
    program.emplace(front_end);
    velra::run_program(*program);
  });
}
