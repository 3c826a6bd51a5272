#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# velra-pack render --ansi piped into less -R, as a writer reads an article in the terminal:
# the chart's glyphs and colours on screen, the colour of a swatch as velra shows it, and the
# shell back after q.
source "$(dirname "$0")/lib/e2e_tmux.sh"

velra_pack=$(dirname "$velra")/velra-pack
[ -x "$velra_pack" ] || fail "no velra-pack next to $velra"
command -v less >/dev/null || fail "less is not installed"

start_shell
t send-keys -t "$session" "$velra_pack render --ansi . chart | less -R; echo less-done" Enter
wait_for_text "colour chart: every pipe code"
ok "the chart's title shows"
# The row "|04 ███ red", wherever less put the text: the swatch in the adapter's red.
row=$(screen_text | grep -n '^|04 ███ red' | cut -d: -f1 | head -n 1)
[ -n "$row" ] || fail "no \"|04 ███ red\" row"
read -r glyph fg bg <<<"$(cell "$row" 5)"
[ "$glyph" = "█" ] && [ "$fg" = 170,0,0 ] || fail "the red swatch is \"$glyph\" in $fg"
read -r glyph fg bg <<<"$(cell "$row" 9)"
[ "$glyph" = r ] && [ "$fg" = 170,0,0 ] && [ "$bg" = 0,0,0 ] ||
  fail "the label is \"$glyph\" in $fg on $bg"
read -r glyph fg bg <<<"$(cell "$row" 35)"
[ "$glyph" = "█" ] && [ "$fg" = 255,85,85 ] || fail "the light red swatch is \"$glyph\" in $fg"
ok "pipe colours reach the terminal as velra shows them"
t send-keys -t "$session" q
wait_for_text less-done
ok "q leaves less and the shell carries on"
