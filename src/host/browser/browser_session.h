// SPDX-License-Identifier: GPL-2.0-or-later
// Runs the program on the browser front end: the page's canvas, keys and timers.
#pragma once

#include "machine/front_end.h"

namespace velra::browser {

// Never returns: the program ends through FrontEnd::end_program, which stops the page's
// instance of the program after telling the page.
[[noreturn]] void run_in_browser(void (*program)(FrontEnd&));

}  // namespace velra::browser
