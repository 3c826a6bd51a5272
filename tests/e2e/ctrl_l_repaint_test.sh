#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Ctrl-L repaints: text written straight to the pane's tty by someone else (as wall or a
# background job would) stays until Ctrl-L, which brings back the screen velra shows, cell by
# cell. It is not a key for the program: the help page, which any key closes, stays open.
source "$(dirname "$0")/lib/e2e_tmux.sh"

help_marker="using the main interface is simple"

start_shell
run_velra
key F1
wait_for_text "$help_marker"
wait_until 10 settled || fail "the help page did not settle"
capture >"$scratch/help"
tty=$(pane_flag pane_tty)
# Over the page, and a line feed at the bottom row scrolls the whole screen up by one.
printf '\033[12;5HBroadcast message from root: the system goes down\033[25;1H\n' >"$tty"
wait_for_text "Broadcast message from root"
looks_like "$scratch/help" && fail "the written text did not change the screen"
ok "text written to the tty shows over the help page"

key C-l
wait_until 10 looks_like "$scratch/help" || fail "Ctrl-L did not bring back the help page whole"
shows "Broadcast message" && fail "the written text is still on screen after Ctrl-L"
ok "Ctrl-L repaints every cell: the help page is back as it was, the written text gone"
# Had Ctrl-L reached the program as a key, it would have closed the page, and the Esc after it
# would leave velra from the menu, so F2 would never show the notes.
key Escape
wait_for_text "[f1/help]"
key F2
wait_for_text "Velra Programmer's Notes"
ok "Ctrl-L is not a key for the program: the Esc after it closed the help page, F2 then the notes"
key Space
wait_for_text "[f1/help]"
key Escape
expect_terminal_restored "after Ctrl-L" 0
