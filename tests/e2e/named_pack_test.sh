#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# velra started in a folder without a pack, naming one elsewhere: it shows that pack, its
# articles read from there; leaving puts the terminal back, and the shell is still where it was.
# Then with no pack at all: the run-time error, and a line saying what to do.
source "$(dirname "$0")/lib/e2e_tmux.sh"

named=$(make_pack 3)
mkdir -p "$scratch/elsewhere"
start_shell "$scratch/elsewhere"
reader=$velra
velra="$reader $named/velra01.dat"
run_velra
wait_for_text "title 1"
shows "title 3" || fail "the named pack's third title is not listed"
ok "the menu lists the pack named by its data file"
key Down Enter
wait_for_text "article 2 of the pack"
ok "its second article is read from the pack's folder"
key Escape
wait_for_text "[f1/help]"
key Escape
expect_terminal_restored "named pack" 0
t send-keys -t "$session" "clear; pwd" Enter
wait_for_text "$scratch/elsewhere"
ok "the shell is still in the folder velra was started in"

e2e_stderr=$scratch/stderr
velra=$reader
start_velra
wait_until 10 back_at_prompt || fail "velra did not end"
[ "$(sed -n 1p "$scratch/stderr")" = "Runtime error 2 at opening the index file ./velra01.ndx." ] ||
  fail "stderr: '$(cat "$scratch/stderr")'"
hint=$(sed -n 2p "$scratch/stderr")
grep -Eq "^velra: no pack in this folder: run velra in a pack's folder or name one, such as the sample pack: velra /.*/pack$" <<<"$hint" ||
  fail "no line saying what to do: '$(cat "$scratch/stderr")'"
# The folder it names holds the sample pack: the source tree's, for velra as built here.
[ -f "${hint##* }/velra01.ndx" ] || fail "the hint names no pack that is there: $hint"
[ "$(wc -l <"$scratch/stderr")" = 2 ] || fail "more than two lines on stderr: $(cat "$scratch/stderr")"
ok "no pack: the run-time error as ever, then what to do, with the sample pack's folder"
expect_terminal_restored "no pack" 2
