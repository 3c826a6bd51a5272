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
# Had Ctrl-L reached the program, the page would be sliding away now.
sleep 1
looks_like "$scratch/help" || fail "the help page closed: Ctrl-L reached the program as a key"
ok "Ctrl-L is not a key for the program: the help page stays open"

key Space
wait_for_text "[f1/help]"
key C-l
wait_until 10 settled || fail "the menu did not settle after Ctrl-L"
shows "[f1/help]" || fail "the menu is gone after Ctrl-L"
key Escape
expect_terminal_restored "after Ctrl-L" 0
