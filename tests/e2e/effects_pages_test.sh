#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The help and notes pages as a user sees them: F1 and F2 slide the page up row by row over
# about a second (two for the notes, past the help page), a key slides it back, and the screen
# underneath is as it was, in the menu and in the viewer (where F5 is help too). F2 does
# nothing in the viewer.
source "$(dirname "$0")/lib/e2e_tmux.sh"

help_marker="using the main interface is simple"
notes_marker="Velra Programmer's Notes"

# offsets FOLDER REFERENCE: how far the reference screen had moved up in each capture, with
# 25 for a capture that no longer shows any of it.
offsets() { grid offsets "$1" "$2" | sed 's/-/25/g'; }
last_of() { echo "${!#}"; }

# slide_page LABEL KEY MARKER REFERENCE: KEY slides the page with MARKER up over the screen in
# REFERENCE, one row at a time, and Space slides it back down to exactly that screen.
slide_page() {
  local label=$1 key_name=$2 marker=$3 reference=$4 dir=$scratch/$1 start_ms steps
  start_ms=$(now_ms)
  key "$key_name"
  burst "$dir/up" "$marker" 1500
  steps=$(offsets "$dir/up" "$reference")
  # shellcheck disable=SC2086
  non_decreasing "$label: sliding up" $steps
  # However few frames were caught: the page passed through, and came all the way up.
  [ "$(strictly_between 0 25 $steps)" -gt 0 ] || fail "$label: no capture caught the page moving: $steps"
  [ "$(last_of $steps)" = 25 ] || fail "$label: the page did not come all the way up: $steps"
  local first_full_ms
  first_full_ms=$(paste -d' ' <(tr ' ' '\n' <<<"$steps") "$dir/up.times" | awk '$1 == 25 {print $2; exit}')
  ok "$label: slid up in $((first_full_ms - start_ms)) ms, $(distinct_count $steps) positions seen"
  shows "$marker" || fail "$label: the page is gone before a key"

  start_ms=$(now_ms)
  key Space
  wait_until 10 looks_like "$reference" ||
    fail "$label: after Space the screen is not as it was"
  ok "$label: Space slid it back in $(($(now_ms) - start_ms)) ms and the screen is as it was"
}

start_shell
run_velra
capture >"$scratch/menu"

slide_page "F1 in the menu" F1 "$help_marker" "$scratch/menu"

# The notes page lies below the help page, so the way up passes it.
key F2
burst "$scratch/notes" "$notes_marker" 2500
grep -lqF "$help_marker" "$scratch"/notes/* || fail "F2 did not pass the help page"
steps=$(offsets "$scratch/notes" "$scratch/menu")
# shellcheck disable=SC2086
non_decreasing "F2 in the menu: sliding up" $steps
# shellcheck disable=SC2086
[ "$(last_of $steps)" = 25 ] || fail "F2 in the menu: the page did not come all the way up: $steps"
ok "F2 in the menu: the notes page slid up past the help page"
key Space
wait_until 10 looks_like "$scratch/menu" ||
  fail "F2 in the menu: after Space the screen is not as it was"
ok "F2 in the menu: Space slid it back and the menu is as it was"

# A key typed while the page is still coming up closes it once it is all in view.
key F1 Space
burst "$scratch/typed" "[f1/help]" 300
# How long the page stays all in view is counted on the virtual clock; here, it goes up, then
# down, and the menu is as it was.
read -r -a steps <<<"$(offsets "$scratch/typed" "$scratch/menu")"
top=0 at=0
for i in "${!steps[@]}"; do [ "${steps[i]}" -le "$top" ] || { top=${steps[i]}; at=$i; }; done
[ "$top" -gt 0 ] || fail "F1 then Space at once: the page never came up: ${steps[*]}"
non_decreasing "F1 then Space at once: going up" "${steps[@]:0:at+1}"
non_increasing "F1 then Space at once: going down" "${steps[@]:at}"
wait_until 10 looks_like "$scratch/menu" || fail "F1 then Space at once: the menu is not as it was"
ok "F1 then Space at once: the page comes up, then goes back"

key Enter
wait_for_text_at "21 / " 24 9
wait_until 10 eval '[ "$(capture | grid /dev/stdin peak 1 25)" = 255 ]' || fail "the viewer did not fade in"
capture >"$scratch/viewer"
slide_page "F1 in the viewer" F1 "$help_marker" "$scratch/viewer"

# F5 is the viewer's other help key.
key F5
wait_for_text "$help_marker"
key Space
wait_until 10 looks_like "$scratch/viewer" || fail "F5 in the viewer: the viewer is not as it was"
ok "F5 in the viewer: the help page comes and goes as with F1"

# An arrow key closes the page with its first half; the viewer then reads the second as Down.
key F1
wait_for_text "$help_marker"
key Down
wait_for_text_at "22 / " 24 9
ok "F1 in the viewer closed with Down: the page goes and the text scrolls one line"

# F2 draws nothing in the viewer: the Down after it turns the spinner by one step only.
key F2
redraw_key Down "F2 in the viewer, then Down"
shows "$notes_marker" && fail "F2 in the viewer showed the notes page"
ok "F2 in the viewer: nothing happens"

key Escape
wait_for_text "[f1/help]"
key Escape
expect_terminal_restored "Esc in the menu" 0
