#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Ctrl-C is Ctrl-Break: exit code 255, "^C" where the console's cursor was, and the terminal back
# in its normal modes after. Ctrl-\ is the way out that always works, also with 255.
source "$(dirname "$0")/lib/e2e_tmux.sh"

e2e_colorterm=""
start_shell "$fixtures/e2e"
run_velra
wait_for_text "by Ann Author"
key C-c
# The shell gets its own screen back, with "^C" on a line of its own.
wait_until 10 back_at_prompt || fail "Ctrl-C: velra did not end"
screen_text | grep -q "^\^C" || fail "Ctrl-C: no ^C on a line of its own"
expect_terminal_restored "Ctrl-C" 255
for mode in isig opost icrnl; do
  tr ' ;' '\n\n' <"$scratch/stty.after" | grep -qx -- "$mode" || fail "Ctrl-C: stty shows $mode off"
done
ok "Ctrl-C: isig, opost and icrnl back on too"

run_velra
wait_for_text "by Ann Author"
key 'C-\'
expect_terminal_restored "Ctrl-\\" 255
