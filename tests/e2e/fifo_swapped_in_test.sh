#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# A FIFO put in place of the data file while the viewer fades in is refused when it is opened
# (run-time error 5), instead of hanging velra in the open for a writer that never comes.
source "$(dirname "$0")/lib/e2e_tmux.sh"

dir=$scratch/pack
mkdir -p "$dir"
printf 'author\r\ntitle\r\nkey1\r\n' >"$dir/velra01.ndx"
printf -- '--^^--begin: key1\r\nthe article\r\n--^^--end: key1\r\n' >"$dir/velra01.dat"
mkfifo "$scratch/fifo"

start_shell "$dir"
run_velra
key Enter
# The viewer's frame is drawn black and fades in for 0.9 s; the data file is opened after it.
wait_for_text "viewing:"
mv "$scratch/fifo" "$dir/velra01.dat"
wait_until 15 shows "velra-exit=" || fail "velra hung opening the FIFO"
shows "Runtime error 5 at opening the data file" || fail "no run-time error 5 for the FIFO"
expect_terminal_restored "a FIFO swapped in for the data file" 5
