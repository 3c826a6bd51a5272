#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The viewer at the edges of an article, on a small pack of its own: shorter than the screen,
# empty, exactly 21 lines, and a row 21 that runs past the last column into the frame.
source "$(dirname "$0")/lib/e2e_tmux.sh"

fixture=${VELRA_FIXTURES:-$e2e_lib/../../fixtures}/e2e_viewer
row() { capture | grid /dev/stdin row "$1"; }

# open ENTRY KEY COUNT: moves the highlight to entry ENTRY (from 1), opens it and waits for it.
entry=1
open() {
  while [ "$entry" -lt "$1" ]; do key_and_wait Down; entry=$((entry + 1)); done
  while [ "$entry" -gt "$1" ]; do key_and_wait Up; entry=$((entry - 1)); done
  key Enter
  wait_for_text_at "$2" 23 12
  wait_for_text_at "21 / $3 " 24 9
}
back_to_menu() {
  key Escape
  wait_for_text "[f1/help]"
}
bar_is_full() { text_is "■■■■■■■■■■" 24 66; }

start_shell "$fixture"
run_velra

open 1 short 3
for n in 1 2 3; do
  [ "$(row $n)" = "$(grid article "$fixture/velra01.dat" short $n)" ] || fail "short: row $n is \"$(row $n)\""
done
for n in $(seq 4 21); do [ -z "$(row "$n")" ] || fail "short: row $n past the end shows \"$(row "$n")\""; done
bar_is_full || fail "short: the bar is not full: $(text_at 24 66 10)"
redraw_key PgDn "short, PgDn"
text_is "21 / 3 " 24 9 || fail "short: PgDn moved to $(text_at 24 9 8)"
ok "three lines: the text, blank rows below it, \"21 / 3\" and a full bar; PgDn stays"

back_to_menu
open 2 empty 0
bar_is_full || fail "empty: the bar is not full: $(text_at 24 66 10)"
for n in 1 11 21; do [ -z "$(row "$n")" ] || fail "empty: row $n shows \"$(row "$n")\""; done
redraw_key End "empty, End"
ok "no lines: blank rows, \"21 / 0\", a full bar, and the keys still work"

back_to_menu
open 4 exact 21
bar_is_full || fail "exact: the bar is not full: $(text_at 24 66 10)"
key Down
redraw_key End "exact, Down then End"
redraw_key PgDn "exact, PgDn"
text_is "21 / 21 " 24 9 || fail "exact: moved to $(text_at 24 9 8)"
{ [ "$(row 1)" = "exact 01" ] && [ "$(row 21)" = "exact 21" ]; } || fail "exact: rows 1 and 21 are \"$(row 1)\", \"$(row 21)\""
ok "exactly 21 lines: Down, End and PgDn stay at the top"

back_to_menu
open 3 long 30
[ "$(row 21)" = "$(grid article "$fixture/velra01.dat" long 21 | cut -c1-80 | sed "s/ *$//")" ] || fail "long: row 21 is \"$(row 21)\""
text_is "xx ▄" 22 1 || fail "long: row 22 starts \"$(text_at 22 1 4)\""
redraw_key Down "long, Down"
[ "$(row 21)" = "line 22" ] || fail "long: after Down row 21 is \"$(row 21)\""
text_is "xx ▄" 22 1 || fail "long: after Down the frame row starts \"$(text_at 22 1 4)\""
ok "a row 21 past column 80 runs onto the frame, which keeps it while scrolling"

key Escape
wait_for_text "[f1/help]"
key Escape
expect_terminal_restored "Esc in the menu" 0
