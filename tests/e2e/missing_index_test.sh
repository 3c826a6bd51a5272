#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# An error before anything is drawn: only the message, on stderr, and its number as exit code.
source "$(dirname "$0")/lib/e2e_tmux.sh"

mkdir -p "$scratch/empty"
start_shell "$scratch/empty"
e2e_stderr=$scratch/stderr
start_velra
wait_until 10 back_at_prompt || fail "velra did not end"
grep -q "^Runtime error 2 at " "$scratch/stderr" || fail "stderr: '$(cat "$scratch/stderr")'"
[ "$(wc -l <"$scratch/stderr")" = 1 ] || fail "more than one line on stderr: $(cat "$scratch/stderr")"
ok "Runtime error 2 on stderr"
# Nothing drawn: after the shell's clear, the screen holds only its own two lines.
[ "$(screen_text | sed '/^$/d' | tr '\n' '|')" = "velra-exit=2|[0]\$|" ] ||
  fail "something else on the screen"
ok "nothing drawn"
expect_terminal_restored "missing index" 2
