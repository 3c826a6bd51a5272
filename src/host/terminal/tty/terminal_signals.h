// SPDX-License-Identifier: GPL-2.0-or-later
// The process-wide restore record and the signal handlers that use it: termination and crash
// signals give the terminal back with async-signal-safe calls only, then die by the signal;
// resize, continue and stop only wake the wait loop through a self-pipe.
#pragma once

#include <termios.h>

#include <cstdint>
#include <string_view>

#include "host/terminal/codec/escape_grammar.h"
#include "host/terminal/codec/terminal_queries.h"

namespace velra::terminal {

// Wake-up bytes written to the self-pipe by the handlers.
inline constexpr char wake_resize = 'w';
inline constexpr char wake_continue = 'c';
inline constexpr char wake_stop = 'z';

// Records what restoring needs (the tty whose modes were saved, the terminal drawn on, the
// leave string, where the front end's clock starts on the monotonic clock) and installs every
// handler. Called once, before the terminal is changed.
void install_signal_handlers(int tty_fd, int output_fd, const termios& saved,
                             std::string_view leave, int wake_fd, std::int64_t clock_origin_us);
// A new leave string, once start-up has found out more about the terminal (its palette).
// Signals are held off while it is copied, so a handler never sends half of it.
void replace_leave_string(std::string_view leave);
// Whether the leave string must be sent: only once the alternate screen is in use.
void set_screen_entered(bool entered);
// The questions the terminal has still to answer, and where the key decoder's grammar stands
// in what it has read. Restoring reads those answers first, for as long as the ledger says this
// terminal needs, so that none reaches the shell as typed text. Signals are held off while it
// is copied.
void publish_answers_owed(const AskedQueries& asked, const EscapeGrammar& grammar) noexcept;
// After a stop: the ledger as the way out left it, with the answers it read off settled.
AskedQueries answers_owed_after_stop() noexcept;
// Puts the terminal back: leave string if needed, then the saved modes. Idempotent and
// async-signal-safe; rearm_restore() makes it work again after a resume.
void restore_terminal() noexcept;
void rearm_restore() noexcept;

// Ctrl-Z with ISIG off, or SIGTSTP: stops the process the way the shell expects and returns once
// it is continued. The caller takes the terminal back (if in the foreground) and rearms.
void suspend_process();

}  // namespace velra::terminal
