#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The harness's own checks: each refuses what it must refuse, the terminal check among them on
# programs that leave the terminal in each wrong way, and a run leaves no tmux server or socket
# file behind.
source "$(dirname "$0")/lib/e2e_tmux.sh"

# refuses CHECK ARGS...: the check fails (in a subshell, so its exit ends only that).
refuses() { ! ("$@") >/dev/null 2>&1; }
accepts() { ("$@") >/dev/null 2>&1; }

accepts expect_dip fade 255 255 120 0 40 255
accepts expect_dip fade 255 200 255
refuses expect_dip "no dip" 255 255 255 255
refuses expect_dip "not back" 255 255 0 200
refuses expect_dip "up on the way down" 255 255 100 180 0 255
refuses expect_dip "down on the way up" 255 0 200 100 255
refuses expect_dip "no frames" 255
accepts non_decreasing up 0 3 3 25
refuses non_decreasing up 0 3 2 25
refuses non_increasing down 25 3 4
[ "$(strictly_between 0 25 0 25 25)" = 0 ] && [ "$(strictly_between 0 25 0 7 25)" = 1 ] ||
  fail "strictly_between counts wrong"
ok "the sequence checks refuse what they must"

# A run of its own: its server and socket file are gone after it, even when it fails.
for ending in ok "fail on purpose"; do
  bash -c "source '$e2e_lib/e2e_tmux.sh' '$velra'; start_shell '$fixtures/e2e'; socket_file >'$scratch/socket'
    [ -S \"\$(socket_file)\" ] || exit 2; [ '$ending' = ok ] || fail 'on purpose'" >/dev/null 2>&1 &&
    status=0 || status=$?
  expected=0
  [ "$ending" = ok ] || expected=1
  [ "$status" = "$expected" ] || fail "run that should $ending ended with $status"
  [ ! -e "$(cat "$scratch/socket")" ] || fail "run that should $ending left $(cat "$scratch/socket")"
done
ok "no socket file left after a run, passed or failed"

# A stand-in for velra that leaves one thing wrong, or nothing; the terminal check must pass only
# the one that leaves nothing.
for case in "nothing:" "echo off:stty -echo" "icanon off:stty -icanon" \
  "alternate screen:printf '\\033[?1049h'" "cursor hidden:printf '\\033[?25l'" \
  "autowrap off:printf '\\033[?7l'" "mouse on:printf '\\033[?1000h'" \
  "other exit status:exit 3"; do
  label=${case%%:*} action=${case#*:}
  printf '#!/bin/sh\n%s\n' "$action" >"$scratch/stand-in"
  chmod +x "$scratch/stand-in"
  bash -c "source '$e2e_lib/e2e_tmux.sh' '$scratch/stand-in'; start_shell '$scratch'; start_velra
    expect_terminal_restored '$label' 0" >"$scratch/log" 2>&1 && status=0 || status=$?
  if [ "$label" = nothing ]; then
    [ "$status" = 0 ] || fail "a program that leaves the terminal alone was refused: $(cat "$scratch/log")"
  else
    [ "$status" != 0 ] || fail "a program that leaves $label was let through"
    [ -z "${HARNESS_VERBOSE:-}" ] || head -1 "$scratch/log"
  fi
done
ok "the terminal check refuses each way of leaving it wrong, and passes a clean exit"
