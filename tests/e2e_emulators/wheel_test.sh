#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The mouse wheel in real emulators under Xvfb: in velra's article viewer a notch towards the
# user scrolls the article on and a notch away brings it back (xterm only does so once velra
# asks for alternate scroll; kitty always does). After velra ends by Esc, Ctrl-C or SIGTERM,
# the emulator itself is asked whether the mode is still on: it must not be, unless its user
# had it on (xterm's alternateScroll resource): then it is on again.
#   wheel_test.sh PATH/TO/velra   (VELRA_PACK: the pack folder)
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
pack="${VELRA_PACK:?}"
# shellcheck source=../e2e/lib/e2e_xvfb.sh
source "$here/../e2e/lib/e2e_xvfb.sh"
x_test_begin Xvfb xterm kitty xdotool xwd python3
# shellcheck source=emulator_session.sh
source "$here/emulator_session.sh"
start_xvfb 1280x1024

font=-misc-fixed-medium-r-normal--15-140-75-75-c-90-iso10646-1
emulator_pid=
xterm_resources=()

# start_in EMULATOR TITLE: velra in that emulator, in the pack's folder; once velra has ended,
# the emulator is asked for mode 1007 and the answer lands in $scratch/mode.
start_in() {
  local emulator=$1 title=$2
  rm -f "$scratch/pid" "$scratch/mode"
  local inner="sh -c 'echo \$\$ > $scratch/pid; exec $program'; python3 $here/private_mode.py 1007 $scratch/mode; sleep 60"
  case $emulator in
    xterm)
      (cd "$pack" && exec env -u TMUX -u STY LANG=C.UTF-8 xterm "${xterm_resources[@]}" -u8 \
        -fn "$font" -geometry 80x25 \
        -T "$title" -e env TERM=xterm-256color sh -c "$inner") >"$scratch/emulator.log" 2>&1 &
      ;;
    kitty)
      (cd "$pack" && exec env -u TMUX -u STY LANG=C.UTF-8 LIBGL_ALWAYS_SOFTWARE=1 \
        KITTY_CONFIG_DIRECTORY="$scratch" kitty --config NONE -o initial_window_width=80c \
        -o initial_window_height=25c -o window_padding_width=0 -o enable_audio_bell=no \
        -o update_check_interval=0 -o font_family="DejaVu Sans Mono" -o font_size=15 \
        -T "$title" sh -c "$inner") >"$scratch/emulator.log" 2>&1 &
      ;;
  esac
  emulator_pid=$!
  find_window "$title"
  wait_until 30 test -s "$scratch/pid" || fail "$title: velra did not start"
  key space
  menu_shown() { [ "$(count_of 85 255 85)" -gt 500 ]; }
  wait_until 30 menu_shown || fail "$title: no menu"
}
stop_emulator() {
  kill "$emulator_pid" 2>/dev/null || true
  wait "$emulator_pid" 2>/dev/null || true
  emulator_pid=
}

# The article's text, above the viewer's status line (whose spinner turns at every redraw).
text_digest() {
  shot "$scratch/now.xwd"
  local height
  height=$(python3 "$here/../e2e_window/xwd_image.py" size "$scratch/now.xwd" | cut -d' ' -f2)
  colours rows "$scratch/now.xwd" 0 $((height * 20 / 25))
}

# check_wheel NAME: in the viewer, the wheel scrolls on and back.
check_wheel() {
  local name=$1 top
  key Return
  viewer_shown() { [ "$(count_of 0 170 0)" -gt 200 ] && [ "$(count_of 170 170 170)" -gt 2000 ]; }
  wait_until 20 viewer_shown || fail "$name: no viewer"
  settled_text() {
    local a
    a=$(text_digest)
    sleep 0.3
    [ "$(text_digest)" = "$a" ]
  }
  wait_until 20 settled_text || fail "$name: the viewer never settled"
  top=$(text_digest)
  xdotool mousemove --window "$window" 200 150 click 5
  scrolled_on() { [ "$(text_digest)" != "$top" ]; }
  wait_until 10 scrolled_on || fail "$name: a wheel notch down did not scroll the article"
  xdotool mousemove --window "$window" 200 150 click 4
  back_at_top() { [ "$(text_digest)" = "$top" ]; }
  wait_until 10 back_at_top || fail "$name: a wheel notch up did not scroll the article back"
  ok "$name: a wheel notch down scrolls the article on, a notch up back to its top"
  key Escape
  wait_until 20 menu_shown || fail "$name: Esc did not bring the menu back"
}

# ended_with_mode_off NAME WAY: velra has ended and the emulator says 1007 is not set.
ended_with_mode_off() {
  local name=$1 way=$2 answer
  wait_until 40 test -s "$scratch/mode" || fail "$name, $way: velra did not end"
  answer=$(cat "$scratch/mode")
  [ "$answer" != 1 ] || fail "$name, $way: alternate scroll still on after velra ended"
  ok "$name, $way: the emulator's alternate scroll is off afterwards (DECRQM answers $answer)"
}

for emulator in xterm kitty; do
  start_in "$emulator" "velra-wheel-$emulator-esc"
  check_wheel "$emulator"
  key Escape
  ended_with_mode_off "$emulator" Esc
  [ "$emulator" = xterm ] && { [ "$(cat "$scratch/mode")" = 2 ] || fail "xterm: 1007 not reset"; }
  stop_emulator

  start_in "$emulator" "velra-wheel-$emulator-ctrl-c"
  xdotool key ctrl+c
  ended_with_mode_off "$emulator" Ctrl-C
  stop_emulator

  start_in "$emulator" "velra-wheel-$emulator-sigterm"
  kill -TERM "$(cat "$scratch/pid")"
  ended_with_mode_off "$emulator" SIGTERM
  stop_emulator
done

# A user who has the wheel scroll in xterm anyway gets that setting back.
xterm_resources=(-xrm 'XTerm*alternateScroll: true')
start_in xterm "velra-wheel-xterm-users-own"
key Escape
wait_until 40 test -s "$scratch/mode" || fail "xterm with alternateScroll: velra did not end"
[ "$(cat "$scratch/mode")" = 1 ] ||
  fail "xterm with alternateScroll set by its user: DECRQM answers $(cat "$scratch/mode") after velra, not 1"
ok "xterm, alternateScroll set by its user: still set after velra (DECRQM answers 1)"
stop_emulator
