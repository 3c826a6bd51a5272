#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Ctrl-C while the help or notes page is up (the display moved down the adapter's memory) gives
# the shell its own screen back as it was: its lines kept, "^C" on a line of its own below the
# command, the prompt after it.
source "$(dirname "$0")/lib/e2e_tmux.sh"

start_shell
t send-keys -t "$session" "V='$velra'" Enter
for page in F1 F2; do
  t send-keys -t "$session" "clear" Enter
  wait_until 10 back_at_prompt || fail "no prompt after clear"
  # Row 1 the command, row 2 its first output, then velra.
  t send-keys -t "$session" "echo before-velra; \$V; echo velra-exit=\$?" Enter
  wait_for_text "[f1/help]" 20
  wait_until 10 settled || fail "the menu did not come to rest"
  menu=$(capture)
  key "$page"
  wait_until 10 screen_differs_from "$menu" || fail "$page: no page came up"
  wait_until 10 settled || fail "$page: the page did not come to rest"
  ! shows "[f1/help]" || fail "$page: the menu still shows"
  key C-c
  wait_until 10 back_at_prompt || fail "$page: velra did not end"
  [ "$(screen_text | sed -n 2p)" = "before-velra" ] || fail "$page: the shell's lines are gone"
  screen_text | sed -n 3p | grep -qx '\^C' || fail "$page: no ^C on the line below the command"
  expect_terminal_restored "Ctrl-C with the $page page up" 255
done
