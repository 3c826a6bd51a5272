// SPDX-License-Identifier: GPL-2.0-or-later
// Running out of memory ends the program the DOS way, "Runtime error 203 at obtaining
// memory." and exit code 203, whatever asked for it, instead of an exception that could strike
// again while the stack unwinds.
#pragma once

namespace velra {

// The message, with its line end, as written to standard error.
inline constexpr const char out_of_memory_message[] = "Runtime error 203 at obtaining memory.\n";

// From now on a failed allocation of operator new, the nothrow forms too, calls give_back
// (which must allocate nothing: the front end puts its display back), writes the message and
// ends the process with 203. Set once for the whole process and never swapped: other threads
// allocate too. Memory whose failure has a place of its own (the line slots) comes from malloc,
// which this leaves alone.
void stop_on_out_of_memory(void (*give_back)() noexcept);

}  // namespace velra
