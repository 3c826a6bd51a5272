// SPDX-License-Identifier: GPL-2.0-or-later
// The process-wide restore record and the signal handlers that use it: termination and crash
// signals give the terminal back with async-signal-safe calls only, then die by the signal;
// resize, continue and stop only wake the wait loop through a self-pipe.
#pragma once

#include <termios.h>

#include <cstdint>
#include <string_view>

namespace velra::terminal {

// Wake-up bytes written to the self-pipe by the handlers.
inline constexpr char wake_resize = 'w';
inline constexpr char wake_continue = 'c';
inline constexpr char wake_stop = 'z';

// Records what restoring needs (the tty whose modes were saved, the terminal drawn on, the
// leave string) and installs every handler. Called once, before the terminal is changed.
void install_signal_handlers(int tty_fd, int output_fd, const termios& saved,
                             std::string_view leave, int wake_fd);
// A new leave string, once start-up has found out more about the terminal (its palette).
// Signals are held off while it is copied, so a handler never sends half of it.
void replace_leave_string(std::string_view leave);
// Whether the leave string must be sent: only once the alternate screen is in use.
void set_screen_entered(bool entered);
// How many status queries the terminal has still to answer. Restoring reads those answers
// first (for a short time at most), so that none reaches the shell as typed text.
void set_answers_owed(std::uint64_t count) noexcept;
// Puts the terminal back: leave string if needed, then the saved modes. Idempotent and
// async-signal-safe; rearm_restore() makes it work again after a resume.
void restore_terminal() noexcept;
void rearm_restore() noexcept;

// Ctrl-Z with ISIG off, or SIGTSTP: stops the process the way the shell expects and returns once
// it is continued. The caller takes the terminal back (if in the foreground) and rearms.
void suspend_process();

}  // namespace velra::terminal
