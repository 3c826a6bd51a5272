#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Stopped with Ctrl-Z, run on with bg, then brought back with fg: velra keeps its hands off the
# tty while in the background and takes it back, screen and keys, once it is in front again.
source "$(dirname "$0")/lib/e2e_tmux.sh"

velra_state() { ps -o stat= -p "$velra_pid" | cut -c1; }
stopped() { [ "$(velra_state)" = T ]; }
running() { [ "$(velra_state)" != T ]; }

start_shell "$fixtures/e2e"
run_velra
wait_for_text "by Ann Author"
key C-z
wait_for_text "Stopped"
t send-keys -t "$session" "bg" Enter
wait_until 10 running || fail "velra is not running in the background"
pane_is alternate_on 0 || fail "on the alternate screen while in the background"
ok "bg: running, terminal left to the shell"
t send-keys -t "$session" "fg" Enter
wait_until 10 pane_is alternate_on 1 || fail "not on the alternate screen after fg"
wait_for_text "[f2/notes]"
key Down
wait_for_text "by Bo Writer"
ok "fg after bg: screen back, keys work"
# A stop sent from outside while in the background is acted on there, not saved up for fg.
key C-z
wait_until 10 stopped || fail "velra not stopped again"
t send-keys -t "$session" "bg" Enter
wait_until 10 running || fail "velra not running in the background again"
kill -TSTP "$velra_pid"
wait_until 10 stopped || fail "velra not stopped by kill -TSTP in the background"
t send-keys -t "$session" "fg" Enter
wait_until 10 pane_is alternate_on 1 || fail "not on the alternate screen after the last fg"
key Up
wait_for_text "by Ann Author"
ok "kill -TSTP in the background: stopped there; fg brings it back"
key Escape
expect_terminal_restored "Esc after bg and fg" 0
