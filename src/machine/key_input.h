// SPDX-License-Identifier: GPL-2.0-or-later
// What a front end's keyboard gives the machine: a key for the keyboard buffer, a Ctrl-Break,
// a suspend (the terminal's Ctrl-Z), a quit (the terminal's Ctrl-\, the way out that always
// works) or a repaint (the terminal's Ctrl-L). The one type every front end's key mapping returns.
#pragma once

#include "machine/front_end.h"

namespace velra {

enum class KeyInputKind {
  key,         // `key` goes into the keyboard buffer
  ctrl_break,  // Ctrl-Break (Ctrl-C); `key` is the firmware's Ctrl-C
  suspend,     // stop the program as a job; `key` is Ctrl-Z
  force_quit,  // end at once, whatever the program does; `key` is Ctrl-backslash
  repaint,     // the terminal's Ctrl-L: its screen redrawn whole; never a key for the program
};

struct KeyInput {
  KeyInputKind kind = KeyInputKind::key;
  KeyPress key;
  bool operator==(const KeyInput&) const = default;
};

}  // namespace velra
