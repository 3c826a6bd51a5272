#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The viewer's colours as a user sees them: pipe codes become colours and vanish; Tab turns on
# auto colour, which glints the text in the scheme's colours and shows the codes as text;
# Left and Right step through the five schemes; Space picks a new text colour.
source "$(dirname "$0")/lib/e2e_tmux.sh"

data=$pack/velra01.dat
# The text colours of the adapter, 6-bit DAC levels scaled to 8 bits.
declare -A vga=([0]="0,0,0" [1]="0,0,170" [2]="0,170,0" [3]="0,170,170" [4]="170,0,0"
  [5]="170,0,170" [6]="170,85,0" [7]="170,170,170" [8]="85,85,85" [9]="85,85,255"
  [10]="85,255,85" [11]="85,255,255" [12]="255,85,85" [13]="255,85,255" [14]="255,255,85"
  [15]="255,255,255")
# The colours each scheme glints through (dark grey between glints).
schemes=("" "8 3 11 15" "8 2 10 14 15" "8 7 15" "8 5 13" "8 4 12 14 15")

fg_at() { capture | grid /dev/stdin fg "$@"; }
text_colours() { capture | grid /dev/stdin fgset 1 21; }
expect_fg() { # LABEL ROW COL COLOUR
  local shown
  shown=$(fg_at "$2" "$3")
  [ "$shown" = "${vga[$4]}" ] || fail "$1: row $2 column $3 is $shown, wanted colour $4 (${vga[$4]})"
}
# expect_scheme LABEL N: rows 1-21 use only scheme N's colours, and glint in at least one
# colour of that scheme that scheme 1 has not (for scheme 1: any glint at all).
expect_scheme() {
  local label=$1 n=$2 colour allowed="" own=0 c
  for c in ${schemes[n]}; do allowed+=" ${vga[$c]}"; done
  for colour in $(text_colours); do
    [[ " $allowed " == *" $colour "* ]] || fail "$label: colour $colour is not in scheme $n"
    if [ "$n" = 1 ]; then
      [ "$colour" != "${vga[8]}" ] && own=1
    else
      [[ " ${vga[3]} ${vga[11]} ${vga[15]} ${vga[8]} " == *" $colour "* ]] || own=1
    fi
  done
  [ "$own" = 1 ] || fail "$label: no glint of scheme $n's own colours in $(text_colours)"
  ok "$label: the text glints in scheme $n only"
}

start_shell
run_velra

# "pipe codes explained", the fourth entry.
for _ in 1 2 3; do key_and_wait Down; done
key Enter
wait_for_text_at pipes 23 12
wait_for_text_at "21 / 93" 24 9
line2=$(grid article "$data" pipes 2)
wait_for_text_at "$line2" 2 1
before_by=${line2%%by*}
by_column=$((${#before_by} + 1))
expect_fg "pipe mode" 1 1 3
expect_fg "pipe mode" 2 2 15
expect_fg "pipe mode" 2 "$by_column" 15
expect_fg "pipe mode" 2 $((by_column + 3)) 11
ok "pipe mode: the codes are gone and the text has their colours"

redraw_key Tab "Tab"
text_is "|15 pipe codes explained" 2 1 || fail "auto colour: row 2 shows \"$(text_at 2 1 24)\""
ok "auto colour: the codes show as text"
expect_scheme "Tab" 1
redraw_key Right "Right"
expect_scheme "Right" 2
redraw_key Left "Left"
expect_scheme "Left" 1
redraw_key Left "Left from the first scheme"
expect_scheme "Left from the first scheme" 5
redraw_key Right "Right from the last scheme"
expect_scheme "Right from the last scheme" 1
redraw_key Tab "Tab again"
wait_for_text_at "$line2" 2 1
expect_fg "Tab again" 2 2 15
ok "Tab again: pipe codes are colours again"

key Escape
wait_for_text "[f1/help]"
# "notes from a slow modem", three further down: no codes, so the text takes the viewer's
# colour, light cyan, until Space picks another.
for _ in 1 2 3; do key_and_wait Down; done
key Enter
wait_for_text_at autocol 23 12
wait_for_text_at "21 / 50" 24 9
[ "$(text_colours)" = "${vga[11]}" ] || fail "autocol opens in $(text_colours), wanted light cyan"
seen=" ${vga[11]} "
before_colour=${vga[11]}
for step in Down Up Down; do
  redraw_key Space "Space"
  # The draw that Space asks for is written before the new colour is taken up.
  [ "$(text_colours)" = "$before_colour" ] ||
    fail "Space: the draw right after it changed the text to $(text_colours)"
  redraw_key "$step" "Space, then $step"
  colours=$(text_colours)
  [ "$(wc -w <<<"$colours")" = 1 ] || fail "Space, then $step: the text is in $colours"
  [[ " ${vga[*]:1} " == *" $colours "* ]] || fail "Space, then $step: $colours is no text colour"
  [[ "$seen" == *" $colours "* ]] || seen+="$colours "
  before_colour=$colours
done
[ "$(wc -w <<<"$seen")" -ge 2 ] || fail "three Spaces never changed the colour from light cyan"
ok "Space: the text takes a new colour at the draw after the next (seen:$seen)"

key Escape
wait_for_text "[f1/help]"
key Escape
expect_terminal_restored "Esc in the menu" 0
