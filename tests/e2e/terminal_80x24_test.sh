#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# velra in the most common terminal, 80x24: the menu, the viewer, the help page and the exit
# show each keep everything a person reads on rows 1-24; below that a notice says what is
# needed, and keys typed under it are not acted on unseen.
source "$(dirname "$0")/lib/e2e_tmux.sh"

author_on_row_22() { text_at 22 25 32 | grep -q "by [a-z]"; }

e2e_rows=24
start_shell
run_velra

wait_for_text_at "[f1/help]" 2 1
wait_until 10 author_on_row_22 || fail "menu: no author on row 22"
ok "menu: help tag on row 2 and the author on row 22"

key F1
wait_for_text_at "any key returns" 9 63
text_is "[esc]" 24 23 || fail "help: the last key row is not on row 24"
ok "help: every key row and 'any key returns' on rows 1-24"
key x
wait_for_text_at "[f1/help]" 2 1

key F2
wait_for_text_at "any key returns" 24 3
ok "notes: 'any key returns' on row 24"
key x
wait_for_text_at "[f1/help]" 2 1

key Enter
wait_for_text_at "viewing:" 23 3
wait_for_text_at "line:" 24 3
wait_until 10 text_is "]" 24 77 || fail "viewer: the bar's end is not on row 24"
ok "viewer: the key and the status line on rows 23 and 24"
key Escape
wait_for_text_at "[f1/help]" 2 1

# Too small: the notice, and an Enter under it goes nowhere.
t resize-window -t "$session" -x 80 -y 23
wait_for_text "needs 80x24 - now 80x23 - Ctrl-C quits"
ok "80x23: the notice"
key Enter
sleep 0.5
t resize-window -t "$session" -x 80 -y 24
wait_for_text_at "[f1/help]" 2 1
author_on_row_22 || fail "menu: no author on row 22 after growing back"
shows "viewing:" && fail "an Enter typed under the notice opened an article"
ok "grown back to 80x24: the menu whole, the Enter typed under the notice dropped"

key Escape
wait_for_text "Viewer credits" 20
expect_terminal_restored "exit show at 80x24" 0
shows "Viewer credits" || fail "the credits did not stay above the prompt"
ok "exit show at 80x24: the credits stay above the prompt"
