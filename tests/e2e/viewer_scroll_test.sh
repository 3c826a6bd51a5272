#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The viewer on a 327-line article: its text on rows 1-21, the key and the position in the
# frame, the bar and the spinner; every scrolling key moves the text and the numbers together;
# Esc and Enter go back to the menu with the same entry highlighted.
source "$(dirname "$0")/lib/e2e_tmux.sh"

data=$pack/velra01.dat
count=327

# expect_view LABEL TOP: rows 1 and 21 hold article lines TOP+1 and TOP+21, the position reads
# "TOP+21 / 327", and the bar has its share of cells filled.
expect_view() {
  local label=$1 top=$2 frame row line shown
  frame=$(capture)
  for row in 1 21; do
    line=$(grid article "$data" story $((top + row)))
    shown=$(grid /dev/stdin text "$row" 1 "${#line}" <<<"$frame")
    [ "$shown" = "$line" ] || fail "$label: row $row shows \"$shown\", wanted \"$line\""
  done
  local position="$((top + 21)) / $count"
  shown=$(grid /dev/stdin text 24 9 "${#position}" <<<"$frame")
  [ "$shown" = "$position" ] || fail "$label: position \"$shown\", wanted \"$position\""
  local p=$(((200 * (top + 21) + count) / (2 * count) + 1)) filled bar="" i
  filled=$((p / 10 > 10 ? 10 : p / 10))
  for i in $(seq 1 10); do
    if [ "$i" -le "$filled" ]; then bar+='■'; else bar+='·'; fi
  done
  shown=$(grid /dev/stdin text 24 66 10 <<<"$frame")
  [ "$shown" = "$bar" ] || fail "$label: bar \"$shown\", wanted \"$bar\""
  ok "$label: top line $((top + 1)), \"$position\", bar $filled of 10"
}

# press KEY LABEL TOP: a key that redraws; the view is then at TOP.
press() {
  redraw_key "$1" "$2"
  expect_view "$2" "$3"
}

start_shell
run_velra
for _ in 1 2 3 4 5; do key_and_wait Down; done
[ "$(highlighted_row)" = 14 ] || fail "the story is not highlighted after five Downs"
pane_is cursor_flag 0 || fail "the menu shows the cursor"

key Enter
wait_for_text_at "viewing:" 23 3
wait_for_text_at story 23 12
wait_for_text_at "21 / $count" 24 9
expect_view "opened" 0
pane_is cursor_flag 0 || fail "the viewer shows the cursor"
[ "$(spinner_now)" = "${spinner[0]}" ] || fail "the first draw shows spinner $(spinner_now)"

# Up at the top draws nothing: the Down after it turns the spinner by one step only.
key Up
press Down "Up at the top, then Down" 1
press Up "Up" 0
press PgDn "PgDn" 20
press PgDn "PgDn again" 40
press PgUp "PgUp" 20
press End "End" $((count - 21))
key Down
press Up "Down at the bottom, then Up" $((count - 22))
press PgDn "PgDn near the bottom" $((count - 21))
press Home "Home" 0
press PgUp "PgUp at the top" 0

key Escape
wait_for_text "[f1/help]"
[ "$(highlighted_row)" = 14 ] || fail "after Esc the highlight is on row $(highlighted_row)"
text_is "the night caller" 14 13 || fail "after Esc row 14 shows \"$(text_at 14 13 16)\""
ok "Esc: back in the menu on the same entry"

key Down
wait_until 10 eval '[ "$(highlighted_row)" = 15 ]' || fail "Down in the menu after the viewer"
key Enter
wait_for_text_at autocol 23 12
key Enter
wait_for_text "[f1/help]"
[ "$(highlighted_row)" = 15 ] || fail "after Enter the highlight is on row $(highlighted_row)"
ok "Enter: back in the menu on the same entry"

key Escape
expect_terminal_restored "Esc in the menu" 0
