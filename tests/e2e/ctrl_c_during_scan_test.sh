#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Ctrl-C and Ctrl-\ end velra at once while it scans a huge data file or index (a sparse 64 GB
# one takes a minute to read), and the terminal is given back.
source "$(dirname "$0")/lib/e2e_tmux.sh"

dir=$scratch/pack
mkdir -p "$dir"
printf 'author\r\ntitle\r\nkey1\r\n' >"$dir/velra01.ndx"
truncate -s 64G "$dir/velra01.dat"

start_shell "$dir"
for quit_key in C-c 'C-\'; do
  run_velra
  key Enter
  # The viewer's frame fades in, then the data file is read.
  wait_for_text "viewing:"
  wait_until 10 settled || fail "the viewer's fade-in did not end"
  started=$(now_ms)
  key "$quit_key"
  wait_until 20 shows "velra-exit=" || fail "$quit_key: velra still scanning after 20 s"
  elapsed=$(($(now_ms) - started))
  # A tenth of a second is the aim; a busy machine and the 25 ms polling get a second.
  [ "$elapsed" -lt 1000 ] || fail "$quit_key: velra took $elapsed ms to end"
  ok "$quit_key during the scan: velra ended after $elapsed ms"
  expect_terminal_restored "$quit_key during the scan" 255
done

# A huge index is read before anything is drawn: Ctrl-C still ends velra at once.
big_index=$scratch/big_index
mkdir -p "$big_index"
truncate -s 64G "$big_index/velra01.ndx"
: >"$big_index/velra01.dat"
t send-keys -t "$session" "cd '$big_index'; clear; $velra; echo velra-exit=\$?" Enter
sleep 1
shows "velra-exit=" && fail "velra did not read the index"
started=$(now_ms)
key C-c
wait_until 20 shows "velra-exit=" || fail "velra still reading the index after 20 s"
elapsed=$(($(now_ms) - started))
[ "$elapsed" -lt 1000 ] || fail "C-c: velra took $elapsed ms to end while reading the index"
ok "C-c while reading the index: velra ended after $elapsed ms"
expect_terminal_restored "C-c while reading the index" 255
