#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Ctrl-Z stops velra the way the shell expects, with the terminal given back; fg brings the
# screen back. SIGTERM after that restores the terminal too.
source "$(dirname "$0")/lib/e2e_tmux.sh"

start_shell "$fixtures/e2e"
run_velra
wait_for_text "by Ann Author"
key C-z
wait_for_text "Stopped"
tty_is_restored "Ctrl-Z"
ok "Ctrl-Z: stopped, terminal normal"
t send-keys -t "$session" "fg" Enter
wait_for_text "[f2/notes]"
wait_until 10 pane_is alternate_on 1 || fail "not on the alternate screen after fg"
key Down
wait_for_text "by Bo Writer"
ok "fg: screen back, keys work"
kill -TERM "$velra_pid"
wait_for_line "^Terminated"
expect_terminal_restored "SIGTERM after fg" 143
