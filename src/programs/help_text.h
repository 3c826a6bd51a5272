// SPDX-License-Identifier: GPL-2.0-or-later
// What --help says for velra and for velra-window: usage, keys, exit codes, the sample pack.
#pragma once

#include "programs/reader_start.h"

namespace velra::programs {

extern const Reader terminal_reader;  // velra
extern const Reader window_reader;    // velra-window

}  // namespace velra::programs
