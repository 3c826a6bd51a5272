#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The menu's first screen as a person sees it in an 80x25 terminal of 256 colours.
source "$(dirname "$0")/lib/e2e_tmux.sh"

e2e_colorterm=""
start_shell "$fixtures/e2e"
run_velra
wait_for_text "by Ann Author"

text_is "[f1/help]" 2 1 || fail "help tag at row 2, column 1: \"$(text_at 2 1 9)\""
text_is "[f2/notes]" 2 71 || fail "notes tag at row 2, column 71: \"$(text_at 2 71 10)\""
ok "tags"

titles=("Welcome to the pack" "Colours of the night" "A long road home" "Notes on the modem"
  "The last BBS" "Pipe codes explained" "Sunset over the city" "Letters from nowhere"
  "A quiet evening" "The art of ANSI" "Dial-up memories")
frame=$(capture)
for i in "${!titles[@]}"; do
  row=$((i + 9))
  got=$(grid /dev/stdin text "$row" 13 42 <<<"$frame" | sed 's/ *$//')
  [ "$got" = "${titles[$i]}" ] || fail "title $((i + 1)) on row $row from column 13: got '$got'"
done
ok "titles on rows 9-19 from column 13"

# Without COLORTERM: 256 colours. Green 00AA00 is 34, light green 55FF55 is 83, yellow FFFF55
# is 227.
read -r ch fg bg <<<"$(cell 9 13)"
[ "$ch $fg $bg" = "W 0,175,0 95,255,95" ] || fail "highlighted first title green on light green: got '$ch $fg $bg'"
ok "highlight in green on light green"

read -r ch fg bg <<<"$(cell 11 71)"
[ "$ch $fg" = "█ 255,255,95" ] || fail "thumb at column 71 row 11 in yellow: got '$ch $fg'"
ok "thumb"

author="by Ann Author"
text_is "$author" 22 $((41 - ${#author} / 2)) || fail "author line centred on row 22: '$(grid /dev/stdin row 22 <<<"$frame")'"
ok "author line centred"

# The exit show's last screen stays on the main screen, above where the shell goes on.
key Escape
expect_terminal_restored "Esc" 0 "Viewer credits:"
