// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/browser/browser_session.h"

#include "host/browser/browser_front_end.h"

namespace velra::browser {

void start_front_end(FrontEnd::Impl& impl);

void run_in_browser(void (*program)(FrontEnd&)) {
  // Static: the adapter state is far larger than the stack emscripten gives main.
  static FrontEnd::Impl impl;
  static FrontEnd front_end(impl);
  start_front_end(impl);
  program(front_end);
  __builtin_trap();  // the program always ends through end_program
}

}  // namespace velra::browser
