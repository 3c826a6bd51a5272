#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# velra-window full screen, as a desktop's window manager makes it: F11 and Alt-Enter fill a
# 1920x1080 screen with the picture at 4:3 between black bars, keys still reach the program,
# the same keys give the window back at 720x540, and Alt-Enter never reaches the program as
# Enter. Openbox plays the window manager on Xvfb; screens are read back with xwd.
#   full_screen_test.sh PATH/TO/velra-window   (VELRA_FIXTURES: the fixture packs)
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
pack="${VELRA_FIXTURES:?}/e2e"
# shellcheck source=../e2e/lib/e2e_xvfb.sh
source "$here/../e2e/lib/e2e_xvfb.sh"
x_test_begin Xvfb openbox xdotool xwd python3
# shellcheck source=velra_window.sh
source "$here/velra_window.sh"
start_xvfb 1920x1080
# Openbox with no session manager and its own empty configuration folder.
XDG_CONFIG_HOME="$scratch" openbox --sm-disable >"$scratch/wm.log" 2>&1 &
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
wait_until 20 wm_running || fail "openbox did not start"

image() { python3 "$here/xwd_image.py" "$@"; }
shot() { xwd -id "$window" -silent >"$scratch/now.xwd"; }
size_now() {
  shot
  image size "$scratch/now.xwd"
}
# The highlight (55FF55) is the widest bar of its colour; its topmost pixel row.
highlight_top() {
  shot
  python3 "$here/../e2e_emulators/xwd_colours.py" peak "$scratch/now.xwd" 85 255 85
}
# Through XTEST to the focused window, as a keyboard types: SDL reads modifiers from the
# server's key state when focus changes (as full screen does), and a key sent to the window
# leaves Alt out of it.
key() { xdotool key "$@" 2>/dev/null; }

start_window
key space
menu_shown() { [ "$(image count "$scratch/now.xwd" 85 255 85)" -gt 500 ]; }
shown_menu() {
  shot
  menu_shown
}
wait_until 20 shown_menu || fail "the menu did not show"
[ "$(image size "$scratch/now.xwd")" = "720 540" ] || fail "the window opened at $(image size "$scratch/now.xwd")"

# F11: the whole screen, the 1440x1080 picture centred, 240 black columns either side.
key F11
is_size() { [ "$(size_now)" = "$1" ]; }
wait_until 10 is_size "1920 1080" || fail "F11 did not fill the screen (the window is $(size_now))"
bars() {
  shot
  [ "$(image count "$scratch/now.xwd" 0 0 0 0 1080 0 240)" = $((240 * 1080)) ] &&
    [ "$(image count "$scratch/now.xwd" 0 0 0 0 1080 1680 1920)" = $((240 * 1080)) ] &&
    [ "$(image count "$scratch/now.xwd" 85 255 85 0 1080 240 1680)" -gt 2000 ]
}
wait_until 10 bars || fail "full screen does not show the picture at 4:3 between black bars"
ok "F11 fills the 1920x1080 screen: the picture at 1440x1080 between black bars"
first=$(highlight_top)
key Down
moved() { [ "$(highlight_top)" -gt "$first" ]; }
wait_until 10 moved || fail "Down did not move the highlight in full screen"
key Up
back() { [ "$(highlight_top)" = "$first" ]; }
wait_until 10 back || fail "Up did not bring the highlight back in full screen"
ok "keys reach the program in full screen (the highlight follows Down and Up)"

key F11
wait_until 10 is_size "720 540" || fail "F11 again did not give the window back (it is $(size_now))"
wait_until 10 shown_menu || fail "the menu is not drawn in the window given back"
ok "F11 again gives the window back at 720x540"

# Alt-Enter: full screen, and the program never sees an Enter (no fade into an article).
key alt+Return
wait_until 10 is_size "1920 1080" || fail "Alt-Enter did not fill the screen"
wait_until 10 bars || fail "Alt-Enter's full screen lacks the bars"
top=$(highlight_top)
sleep 2
shot
menu_shown && [ "$(highlight_top)" = "$top" ] || fail "Alt-Enter reached the program as Enter"
ok "Alt-Enter fills the screen too, and the menu never sees it as Enter"

key Escape
credits() {
  shot
  [ "$(image count "$scratch/now.xwd" 85 255 255)" -gt 300 ]
}
wait_until 30 credits || fail "Esc in full screen did not reach the exit show's credits"
key x
wait_for_exit 10
[ "$code" = 0 ] || fail "after the exit show in full screen the exit code is $code"
ok "the exit show in full screen, and a key ends velra-window with 0"
