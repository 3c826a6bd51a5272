#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Ctrl-Z gives the shell back in its own modes and fg returns to the same screen; a 40x10
# terminal shows the size notice and growing back shows the right screen again.
source "$(dirname "$0")/lib/e2e_tmux.sh"

pack=$(make_pack 14)
start_shell "$pack"
run_velra

# Into the viewer and one line down, so the screen to come back to is not the first one.
t send-keys -t "$session" Enter
wait_for_text "article 1 of the pack"
t send-keys -t "$session" Down
wait_until 5 eval '! shows "article 1 of the pack"' || fail "Down did not scroll"
before=$(screen_text)

t send-keys -t "$session" C-z
wait_for_text "Stopped"
tty_is_restored "Ctrl-Z"
echo "ok   Ctrl-Z gives the shell back"

t send-keys -t "$session" fg Enter
same_screen() { [ "$(screen_text)" = "$before" ]; }
wait_until 10 same_screen || fail "fg did not bring back the same screen"
echo "ok   fg comes back to the same screen"

t resize-window -t "$session" -x 40 -y 10
wait_for_text "needs 80x24"
echo "ok   40x10 shows the notice"
t resize-window -t "$session" -x 80 -y 25
wait_until 10 same_screen || fail "growing back did not show the viewer again"
echo "ok   80x25 again shows the same screen"

# Keys still work after all that: back to the menu and out through the exit show.
t send-keys -t "$session" Escape
wait_for_text "[f1/help]"
t send-keys -t "$session" Escape
expect_terminal_restored "Esc after suspend and resize" 0
