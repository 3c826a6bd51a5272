#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# velra in Debian's xterm under Xvfb, keys typed through XTEST, the window photographed with
# xwd: once with xterm answering the colour query (palette mode) and once with colour
# operations turned off (cell mode).
#   xterm_test.sh PATH/TO/velra   (VELRA_PACK: the pack folder)
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
pack="${VELRA_PACK:?}"
# shellcheck source=../e2e/lib/e2e_xvfb.sh
source "$here/../e2e/lib/e2e_xvfb.sh"
x_test_begin Xvfb xterm xdotool xwd script python3
xterm_pid=
# shellcheck source=emulator_session.sh
source "$here/emulator_session.sh"
start_xvfb 1280x1024

# The 9x15 bitmap font in its Unicode encoding: it has the block and line glyphs velra draws
# ("fixed" is Latin-1 and shows them as empty boxes).
font=-misc-fixed-medium-r-normal--15-140-75-75-c-90-iso10646-1

# run_in_xterm MODE COLOUR_OPS: one whole session, from the intro to the exit show.
run_in_xterm() {
  local mode=$1 colour_ops=$2
  rm -f "$scratch/typescript"
  # The window stays open after velra ends so the credits above the prompt can be
  # photographed. xterm sets TERM for its child itself: the 24-bit colours are asked for inside.
  (cd "$pack" && exec env -u TMUX -u STY LANG=C.UTF-8 \
    xterm -hold -xrm "XTerm*allowColorOps: $colour_ops" -xrm 'XTerm*cursorBlink: false' -u8 \
    -fn "$font" -geometry 80x25 -T "velra-xterm-$mode" \
    -e env TERM=xterm-256color COLORTERM=truecolor \
    script -q -f -e -c "$program" "$scratch/typescript") >"$scratch/xterm.log" 2>&1 &
  xterm_pid=$!
  find_window "velra-xterm-$mode"
  check_session "xterm $mode" "$mode"
  kill "$xterm_pid" 2>/dev/null || true
  wait "$xterm_pid" 2>/dev/null || true
  xterm_pid=
}

run_in_xterm palette true
run_in_xterm cell false
