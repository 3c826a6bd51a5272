// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal's key sequences to the PC's keys: one union table for xterm, VT220, rxvt, the
// Linux console, tmux and screen and kitty's unasked forms, whatever TERM says, with the codes
// from the PC's keyboard table. Pure; it sees whole sequences from the escape grammar and never
// answers (terminal_queries.h takes those first).
#pragma once

#include <optional>

#include "host/terminal/codec/escape_grammar.h"
#include "machine/key_input.h"

namespace velra::terminal {

using KeyEventKind = KeyInputKind;
using KeyEvent = KeyInput;

// The key a sequence is; none for a sequence that is no key (it is swallowed whole).
std::optional<KeyEvent> key_of(const Sequence& sequence);

}  // namespace velra::terminal
