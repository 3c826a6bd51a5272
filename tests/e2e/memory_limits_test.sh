#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# velra keeps its state in static storage: with the stack limited to 256 KB it starts, shows
# an article and ends as usual.
source "$(dirname "$0")/lib/e2e_tmux.sh"

start_shell
t send-keys -t "$session" "clear; (ulimit -s 256 && exec $velra); echo velra-exit=\$?" Enter
wait_for_text "[f1/help]" 20
key Enter
wait_for_text "viewing:"
key Escape
wait_for_text "[f1/help]"
key Escape
expect_terminal_restored "a 256 KB stack" 0
