#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# velra-window as a user sees it, under Xvfb: the intro, the menu and its highlight moving, a
# fade into the viewer on a pipe-code article, the exit show's credits kept until a key, and
# the exit codes for Esc, Ctrl-C and closing the window; a missing index's run-time error shown
# in the window. Screens are read back with xwd.
#   window_test.sh PATH/TO/velra-window   (VELRA_FIXTURES: the fixture packs)
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
pack="${VELRA_FIXTURES:?}/e2e"
# shellcheck source=../e2e/lib/e2e_xvfb.sh
source "$here/../e2e/lib/e2e_xvfb.sh"
x_test_begin Xvfb xdotool xwd python3
start_xvfb 1600x1200

# shellcheck source=velra_window.sh
source "$here/velra_window.sh"

shot() { xwd -id "$window" -silent >"$1"; }
image() { python3 "$here/xwd_image.py" "$@"; }
# Window rows of text row R (0-24) at the default 720x540: 16 pixels a row, 1.35 times.
row_top() { echo $((($1 * 16 * 135 + 99) / 100)); }
row_bottom() { echo $((($1 + 1) * 16 * 135 / 100)); }
# count_in_row FILE ROW R G B: pixels of exactly that colour in text row ROW.
count_in_row() { image count "$1" "$3" "$4" "$5" "$(row_top "$2")" "$(row_bottom "$2")"; }

highlight_row() {
  shot "$scratch/menu.xwd"
  # The highlight is the bright green background (55FF55) behind the selected title.
  local row
  for row in $(seq 8 18); do
    [ "$(count_in_row "$scratch/menu.xwd" "$row" 85 255 85)" -gt 500 ] && { echo "$row"; return; }
  done
  echo none
}

# --- Before any window: the version and no display -----------------------------------------
"$program" --version | grep -Eqx 'velra-window [0-9]+\.[0-9]+\.[0-9]+' ||
  fail "--version printed: $("$program" --version 2>&1)"
ok "--version prints the release number"
code=0
env -u DISPLAY -u WAYLAND_DISPLAY "$program" >/dev/null 2>"$scratch/err" || code=$?
[ "$code" = 1 ] || fail "without a display the exit code is $code, not 1"
grep -q "no display.*run velra" "$scratch/err" || fail "without a display: $(cat "$scratch/err")"
[ "$(wc -l <"$scratch/err")" = 1 ] || fail "without a display, more than one line: $(cat "$scratch/err")"
ok "without a display: one line pointing to velra, exit code 1"

# --- A folder without an index: the run-time error in a window, as DOS wrote it -----------
# Started from a desktop there is no terminal: the window shows the message, white-grey
# (AAAAAA) on the black screen's first row, until a key or a close; stderr has it too.
mkdir "$scratch/empty"
error_shown() {
  shot "$scratch/error.xwd"
  local length=$1 text_right=$(($1 * 9))
  [ "$(image count "$scratch/error.xwd" 170 170 170 0 "$(row_bottom 0)" 0 "$text_right")" -gt $((length * 20)) ] &&
    [ "$(image count "$scratch/error.xwd" 170 170 170 0 "$(row_bottom 0)" "$text_right" 720)" = 0 ] &&
    [ "$(image count "$scratch/error.xwd" 0 0 0 "$(row_top 2)" 540)" = $((720 * (540 - $(row_top 2)))) ]
}
for way_out in key close; do
  pack=$scratch/empty start_window
  wait_until 10 grep -q "^Runtime error" "$scratch/app.log" || fail "no run-time error on stderr"
  message=$(grep -m1 "^Runtime error" "$scratch/app.log")
  [[ $message == "Runtime error 2 at "*"velra01.ndx." ]] || fail "without an index: $message"
  wait_until 10 error_shown "${#message}" ||
    fail "the window does not show '$message' on its first row of a black screen"
  sleep 1
  kill -0 "$app_pid" 2>/dev/null || fail "velra-window ended without waiting for a key"
  error_shown "${#message}" || fail "the run-time error did not stay"
  if [ "$way_out" = key ]; then
    xdotool key --window "$window" x 2>/dev/null || true
  else
    python3 "$here/wm_close.py" "$window"
  fi
  wait_for_exit 10
  # The window may be gone before the key's release reaches it: let the server's x go, or it
  # repeats into the next window as held.
  xdotool keyup x 2>/dev/null || true
  [ "$code" = 2 ] || fail "without an index, after a $way_out the exit code is $code, not 2"
done
ok "a missing index: the run-time error in the window until a key or a close, on stderr, exit code 2"

# --- The intro, the menu and its highlight ------------------------------------------------
start_window
shot "$scratch/intro.xwd"
[ "$(image size "$scratch/intro.xwd")" = "720 540" ] || fail "the window is $(image size "$scratch/intro.xwd"), not 720x540"
ok "the window opens at 720x540, the 4:3 shape of 720x400"

xdotool key --window "$window" space
on_row() { [ "$(highlight_row)" = "$1" ]; }
wait_until 20 on_row 8 || fail "the menu did not show its highlight on the first entry"
ok "the menu shows its highlight on the first entry"
xdotool key --window "$window" Down
wait_until 10 on_row 9 || fail "Down did not move the highlight (now $(highlight_row))"
ok "Down moves the highlight one row"
xdotool key --window "$window" Up
wait_until 10 on_row 8 || fail "Up did not move the highlight back"
ok "Up moves it back"

# --- A fade into the viewer on the pipe-code article --------------------------------------
for _ in 1 2 3 4 5; do xdotool key --window "$window" Down; done
wait_until 10 on_row 13 || fail "the sixth entry was not selected"
menu_mean=$(image mean "$scratch/menu.xwd")
xdotool key --window "$window" Return
# Line 1 is |08 (dark grey 555555), line 2 |09 (light blue 5555FF).
viewer_shown() {
  shot "$scratch/viewer.xwd"
  [ "$(count_in_row "$scratch/viewer.xwd" 0 85 85 85)" -gt 200 ] &&
    [ "$(count_in_row "$scratch/viewer.xwd" 1 85 85 255)" -gt 200 ]
}
darkest=$menu_mean
n=0
until viewer_shown; do
  n=$((n + 1))
  [ "$n" -lt 300 ] || fail "the viewer did not show the pipe-code article in its colours"
  mean=$(image mean "$scratch/viewer.xwd")
  [ "$mean" -lt "$darkest" ] && darkest=$mean
done
[ "$darkest" -le $((menu_mean / 3)) ] ||
  fail "no fade seen: the darkest screen had mean $darkest against the menu's $menu_mean"
ok "Enter fades the menu out (mean $menu_mean down to $darkest) and the viewer in"
ok "the viewer shows the pipe-code article in its colours"

# --- Esc back, Esc again: the exit show, kept until a key ---------------------------------
xdotool key --window "$window" Escape
wait_until 10 on_row 13 || fail "Esc in the viewer did not bring the menu back"
xdotool key --window "$window" Escape
# The credits are light cyan (55FFFF) and cyan (00AAAA) on black, and stay.
credits_shown() {
  shot "$scratch/end.xwd"
  [ "$(image count "$scratch/end.xwd" 85 255 255)" -gt 300 ] &&
    [ "$(image count "$scratch/end.xwd" 0 170 170)" -gt 300 ]
}
wait_until 30 credits_shown || fail "the exit show's credits did not appear"
sleep 1
kill -0 "$app_pid" 2>/dev/null || fail "velra-window ended without waiting for a key"
credits_shown || fail "the credits did not stay"
ok "the exit show ends on the credits, and they stay"
# The mode set after the logo shows the cursor again: a light grey (AAAAAA) underline in the
# first cell of text row 19, under the last credit line, turning on and off every 8 retraces.
cursor_pixels() {
  shot "$scratch/cursor.xwd"
  image count "$scratch/cursor.xwd" 170 170 170 "$(row_top 19)" "$(row_bottom 19)" 0 13
}
cursor_on() { [ "$(cursor_pixels)" -ge 9 ]; }  # a whole line of the cell at least
cursor_off() { [ "$(cursor_pixels)" = 0 ]; }
wait_until 10 cursor_on || fail "no cursor under the credits"
wait_until 10 cursor_off || fail "the cursor under the credits does not blink off"
wait_until 10 cursor_on || fail "the cursor under the credits does not blink on again"
ok "the cursor blinks under the last credit line"
# The window may be gone before the key's release is sent: xdotool's complaint is expected.
xdotool key --window "$window" x 2>/dev/null || true
wait_for_exit 10
[ "$code" = 0 ] || fail "after the exit show the exit code is $code, not 0"
ok "a key after the exit show ends velra-window with 0"

# --- A wider window: the picture keeps 4:3 between black bars; Ctrl-C breaks off with 255 -
start_window
xdotool key --window "$window" space
wait_until 20 on_row 8 || fail "the menu did not show"
# Whole on the screen, as xwd reads only what the screen shows.
xdotool windowmove "$window" 0 0
xdotool windowsize "$window" 1440 540
bars_shown() {
  shot "$scratch/wide.xwd"
  [ "$(image size "$scratch/wide.xwd")" = "1440 540" ] &&
    [ "$(image count "$scratch/wide.xwd" 0 0 0 0 540 0 360)" = $((360 * 540)) ] &&
    [ "$(image count "$scratch/wide.xwd" 0 0 0 0 540 1080 1440)" = $((360 * 540)) ]
}
wait_until 10 bars_shown || fail "a 1440x540 window does not show black bars beside the picture"
wait_until 10 on_row 8 || fail "the picture is not drawn at 720x540 between the bars"
ok "a 1440x540 window shows the picture at 720x540, centred between black bars"
# Through XTEST, not sent to the window: SDL reads Ctrl from the server's own key state
# whenever the window gains focus, and a sent Ctrl is not in it, so "c" would come alone.
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key ctrl+c 2>/dev/null || true
wait_for_exit 10
[ "$code" = 255 ] || fail "Ctrl-C ended with $code, not 255"
ok "Ctrl-C ends velra-window at once with 255"

# --- Started elsewhere, the pack named; closing the window ends with 0 ----------------------
window_folder=$scratch/empty window_arguments=("$pack/velra01.ndx")
start_window
xdotool key --window "$window" space
wait_until 20 on_row 8 || fail "the menu of the pack named did not show"
ok "started in a folder without a pack, velra-window shows the pack named by its index"
# The wheel: a notch towards the user is Down, away Up (X11's buttons 5 and 4).
xdotool mousemove --window "$window" 360 270 click 5
wait_until 10 on_row 9 || fail "a wheel notch down did not move the highlight (now $(highlight_row))"
xdotool mousemove --window "$window" 360 270 click 4
wait_until 10 on_row 8 || fail "a wheel notch up did not move the highlight back"
ok "the wheel moves the highlight down and up, a row a notch"
python3 "$here/wm_close.py" "$window"
wait_for_exit 10
[ "$code" = 0 ] || fail "closing the window ended with $code, not 0"
ok "closing the window ends velra-window with 0"
