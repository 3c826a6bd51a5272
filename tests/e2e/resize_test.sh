#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# A terminal too small gets a centred notice and keys are not acted on unseen; grown back, the
# screen returns whole; larger, it sits centred.
source "$(dirname "$0")/lib/e2e_tmux.sh"

start_shell "$fixtures/e2e"
run_velra
wait_for_text "by Ann Author"
t resize-window -t "$session" -x 70 -y 20
wait_for_text "needs 80x24 - now 70x20 - Ctrl-C quits"
row=$(screen_text | grep -n "needs 80x24" | cut -d: -f1)
[ "$row" = 11 ] || fail "notice on row $row, not the middle row"
ok "notice while too small"
key Down Enter
# Nothing to wait for: the keys must not act. Half a second is long enough for them to have.
sleep 0.5
t resize-window -t "$session" -x 80 -y 25
wait_for_text "[f1/help]"
text_is "[f1/help]" 2 1 || fail "not the whole screen back after growing"
shows "by Ann Author" || fail "a key typed under the notice was acted on"
ok "keys dropped under the notice; screen back at 80x25"
t resize-window -t "$session" -x 100 -y 31
wait_until 10 text_is "[f1/help]" 5 11 || fail "the screen is not centred in 100x31"
ok "centred in a larger terminal"
key Escape
expect_terminal_restored "Esc" 0
