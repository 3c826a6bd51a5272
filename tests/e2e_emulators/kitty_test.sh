#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# velra in kitty under Xvfb, drawn by Mesa's software renderer, keys typed through XTEST, the
# window photographed with xwd. kitty answers the colour query and has no setting to leave it
# unanswered, so the palette run is kitty as users have it, and the cell run starts velra as
# it starts under a multiplexer ($TMUX set), which keeps to cell colours.
#   kitty_test.sh PATH/TO/velra   (VELRA_PACK: the pack folder)
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
pack="${VELRA_PACK:?}"
# shellcheck source=../e2e/lib/e2e_xvfb.sh
source "$here/../e2e/lib/e2e_xvfb.sh"
x_test_begin Xvfb kitty xdotool xwd script python3
kitty_pid=
# shellcheck source=emulator_session.sh
source "$here/emulator_session.sh"
start_xvfb 1280x1024

# run_in_kitty MODE: one whole session, from the intro to the exit show.
run_in_kitty() {
  local mode=$1 multiplexer=()
  [ "$mode" = cell ] && multiplexer=(TMUX=/tmp/velra-kitty-test,0,0)
  rm -f "$scratch/typescript"
  # No user configuration: an 80x25 window, no padding, no blinking cursor, no bell, and a
  # font (one Debian installs with kitty) large enough that antialiased letters keep many pixels
  # of their exact colour.
  # --hold keeps the window after velra ends, for the credits above the prompt.
  (cd "$pack" && exec env -u TMUX -u STY LANG=C.UTF-8 LIBGL_ALWAYS_SOFTWARE=1 \
    KITTY_CONFIG_DIRECTORY="$scratch" \
    kitty --config NONE -o remember_window_size=no -o initial_window_width=80c \
    -o initial_window_height=25c -o window_padding_width=0 -o cursor_blink_interval=0 \
    -o enable_audio_bell=no -o placement_strategy=top-left -o update_check_interval=0 \
    -o font_family="DejaVu Sans Mono" -o font_size=15 \
    -T "velra-kitty-$mode" --hold \
    env "${multiplexer[@]}" script -q -f -e -c "$program" "$scratch/typescript") \
    >"$scratch/kitty.log" 2>&1 &
  kitty_pid=$!
  find_window "velra-kitty-$mode"
  check_session "kitty $mode" "$mode"
  kill "$kitty_pid" 2>/dev/null || true
  wait "$kitty_pid" 2>/dev/null || true
  kitty_pid=
}

run_in_kitty palette
run_in_kitty cell
