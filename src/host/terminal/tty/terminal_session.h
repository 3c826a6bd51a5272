// SPDX-License-Identifier: GPL-2.0-or-later
// Runs the program on the real terminal: takes it over, runs, and gives it back on every way out.
// The program itself never sees the terminal; it only sees FrontEnd.
#pragma once

#include <string_view>

#include "machine/front_end.h"

namespace velra {

// Returns the exit code for main when the program returns; the program's own end goes
// through FrontEnd::end_program, which exits. Standard input and output must be a terminal:
// otherwise one line goes to stderr and the result is 1, with nothing touched. `error_note`, if
// any, is a line of the caller's that follows a run-time error's message on stderr.
[[nodiscard]] int run_with_terminal(void (*program)(FrontEnd&), std::string_view error_note = {});

}  // namespace velra
