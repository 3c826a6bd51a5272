#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Fades and the exit show as a user sees them: opening an article fades the menu out and the
# viewer frame in step by step; going back has no fade; Esc in the menu fades out, glows the
# logo up and away in half blocks, slides the exit picture down and leaves it with the credits
# on the main screen above the prompt, with exit status 0 and the terminal as it was.
source "$(dirname "$0")/lib/e2e_tmux.sh"

# values FOLDER ROW COL CHAR: the ink brightness of one cell in every capture showing CHAR there.
values() { grid track "$@"; }
max_of() { printf '%s\n' "$@" | sort -n | tail -1; }

start_shell
run_velra

# "[" of the menu's "[f1/help]" is white; "V" of the viewer frame's "Velra" is white too.
key Enter
burst "$scratch/open" "21 / " 300
# However few frames the captures caught: the screen dims, without brightening on the way, to
# below white, and comes back up to white; the menu's cells only dim and the viewer's only
# brighten, to white.
# shellcheck disable=SC2046
expect_dip "Enter: the menu fades out and the viewer in" 255 $(grid peaks "$scratch/open" 1 25)
# shellcheck disable=SC2046
non_increasing "Enter: the menu fades out" $(values "$scratch/open" 2 1 "[")
# shellcheck disable=SC2046
non_decreasing "Enter: the viewer fades in" $(values "$scratch/open" 22 38 V)
[ "$(grid "$(ls -d "$scratch"/open/* | tail -1)" fg 22 38)" = 255,255,255 ] ||
  fail "Enter: the viewer's frame did not end in white"
ok "Enter: the menu fades out and the viewer fades in to white"
# The text comes after the fade: no capture shows it darker than its final colour.
# shellcheck disable=SC2046
[ "$(printf '%s\n' $(values "$scratch/open" 24 9 2) | sort -u)" = 255 ] ||
  fail "the position was shown before the fade-in had ended: $(values "$scratch/open" 24 9 2)"
ok "Enter: the article is written after the fade-in"

key Escape
burst "$scratch/back" "[f1/help]" 300
# shellcheck disable=SC2046
[ "$(printf '%s\n' $(values "$scratch/back" 2 1 "[") | sort -u)" = 255 ] ||
  fail "Esc: the menu came back dimmed: $(values "$scratch/back" 2 1 "[")"
ok "Esc from the viewer: the menu comes back without a fade"

key Escape
# Typing during the show goes nowhere: not into the show, not to the shell afterwards. The
# typing waits for the logo, as bytes right after the Esc would make it part of a sequence.
logo_shows() { screen_text | sed -n 9,16p | grep -qF '▀'; }
(
  wait_until 10 logo_shows || exit 0
  t send-keys -t "$session" -l "echo typed-during-the-show"
  t send-keys -t "$session" Enter
) &
burst "$scratch/exit" "velra-exit=" 300 20
wait
menu_values=$(values "$scratch/exit" 2 1 "[")
# shellcheck disable=SC2086
non_increasing "Esc: the menu fades out" $menu_values
# shellcheck disable=SC2086
[ "$(strictly_between -1 255 $menu_values)" -gt 0 ] || fail "Esc: the menu never dimmed: $menu_values"
ok "Esc: the menu fades out"

# The logo: half blocks in the middle of the screen, glowing up from black and back down.
logo=()
for file in "$scratch"/exit/*; do
  if grep -qF '▀' <(sed -n 9,16p "$file"); then logo+=("$file"); fi
done
[ "${#logo[@]}" -gt 0 ] || fail "the logo never showed"
mkdir -p "$scratch/logo"
cp "${logo[@]}" "$scratch/logo/"
read -r -a peaks <<<"$(grid peaks "$scratch/logo" 9 16)"
top=$(max_of "${peaks[@]}")
[ "$top" -ge 200 ] || fail "the logo never glowed brighter than $top"
rise=() fall=() seen_top=0
for v in "${peaks[@]}"; do
  if [ "$seen_top" = 0 ]; then rise+=("$v"); else fall+=("$v"); fi
  [ "$v" = "$top" ] && seen_top=1
done
# Up from darker and back down, however few frames were caught; that it starts and ends in
# black is counted on the virtual clock.
[ "${#rise[@]}" -ge 2 ] || fail "the logo was never seen darker before its brightest: ${peaks[*]}"
[ "${#fall[@]}" -ge 1 ] && [ "${fall[-1]}" -lt "$top" ] ||
  fail "the logo was never seen darker after its brightest: ${peaks[*]}"
non_decreasing "the logo fades in" "${rise[@]}"
non_increasing "the logo fades out" "${fall[@]}"
ok "the logo glows up to $top and away in ${#logo[@]} captures"

# After `clear` the last screen was printed from the top: the picture above, the four credit
# lines on rows 16-19, the shell's next line on row 20.
wait_for_text "velra-exit="
capture >"$scratch/final"
final_row() { grid "$scratch/final" row "$1"; }
[ "$(grid "$scratch/final" text 16 5 14)" = "Viewer credits" ] ||
  fail "row 16 is \"$(final_row 16)\", wanted the credits"
[ "$(grid "$scratch/final" fg 16 5)" = 85,255,255 ] || fail "\"Viewer credits\" is not light cyan"
[ "$(grid "$scratch/final" bg 16 5)" = 0,0,0 ] || fail "the credits are not on black"
for row in 17 18 19; do
  line=$(final_row $row)
  [[ "$line" == "            "[![:space:]]* ]] || fail "credit line on row $row: \"$line\""
done
[ "$(final_row 20)" = "velra-exit=0" ] || fail "the shell's next line is \"$(final_row 20)\""
# The shell writes in the terminal's own colours again, not in the credits' last ones.
grep -q $'^\e\\[39m\e\\[49mvelra-exit=0' <(sed -n 20p "$scratch/final") ||
  fail "the shell's line after velra has colours of its own: $(sed -n 20p "$scratch/final" | cat -v)"
art_rows=0
for row in $(seq 1 15); do [ -z "$(final_row "$row" | tr -d ' ')" ] || art_rows=$((art_rows + 1)); done
[ "$art_rows" -ge 8 ] || fail "only $art_rows rows of the exit picture above the credits"
ok "the exit picture ($art_rows rows) and the credits stay above the prompt"

shows "typed-during-the-show" && fail "keys typed during the show reached the shell"
ok "keys typed during the show do not reach the shell"

expect_terminal_restored "Esc in the menu" 0
