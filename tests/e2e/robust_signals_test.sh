#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# SIGTERM, SIGHUP and SIGINT in the menu, the viewer, a page slide and a fade: each leaves the
# terminal as it was, and the exit status is that of the signal.
source "$(dirname "$0")/lib/e2e_tmux.sh"

fading() { [ "$(capture | grid /dev/stdin peak 1 25)" -lt 255 ]; }

pack=$(make_pack 14)
start_shell "$pack"

for signal in TERM HUP INT; do
  number=$(kill -l "$signal")
  status=$((128 + number))

  run_velra
  kill -s "$signal" "$velra_pid"
  expect_terminal_restored "SIG$signal in the menu" "$status"

  run_velra
  t send-keys -t "$session" Enter
  wait_for_text "article 1 of the pack"
  kill -s "$signal" "$velra_pid"
  expect_terminal_restored "SIG$signal in the viewer" "$status"

  # F1 slides the help page up over a second; the first changed screen is mid-slide.
  run_velra
  menu=$(capture)
  t send-keys -t "$session" F1
  wait_until 5 screen_differs_from "$menu" || fail "F1 did not start the slide"
  kill -s "$signal" "$velra_pid"
  expect_terminal_restored "SIG$signal during a slide" "$status"

  # Enter fades the menu out and the viewer in over about a second; the screen's brightest
  # ink is below white only while that lasts.
  run_velra
  t send-keys -t "$session" Enter
  wait_until 5 fading || fail "SIG$signal during a fade: no fade seen after Enter"
  kill -s "$signal" "$velra_pid"
  expect_terminal_restored "SIG$signal during a fade" "$status"
done
