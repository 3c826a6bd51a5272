#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# An error before anything is drawn: only the message and what to do, on stderr, and its number
# as exit code.
source "$(dirname "$0")/lib/e2e_tmux.sh"

mkdir -p "$scratch/empty"
start_shell "$scratch/empty"
e2e_stderr=$scratch/stderr
start_velra
wait_until 10 back_at_prompt || fail "velra did not end"
[ "$(sed -n 1p "$scratch/stderr")" = "Runtime error 2 at opening the index file ./velra01.ndx." ] ||
  fail "stderr: '$(cat "$scratch/stderr")'"
sed -n 2p "$scratch/stderr" | grep -q "^velra: no pack in this folder: run velra in a pack's folder" ||
  fail "no line after the error saying what to do: $(cat "$scratch/stderr")"
[ "$(wc -l <"$scratch/stderr")" = 2 ] || fail "more than two lines on stderr: $(cat "$scratch/stderr")"
ok "Runtime error 2 on stderr, and what to do on the line after it"
# Nothing drawn: after the shell's clear, the screen holds only its own two lines.
[ "$(screen_text | sed '/^$/d' | tr '\n' '|')" = "velra-exit=2|[0]\$|" ] ||
  fail "something else on the screen"
ok "nothing drawn"
expect_terminal_restored "missing index" 2
