#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Moving the highlight, scrolling the list past its last row, and the way out.
source "$(dirname "$0")/lib/e2e_tmux.sh"

e2e_colorterm=""
start_shell "$fixtures/e2e"
run_velra
wait_for_text "by Ann Author"

key Down
wait_for_text "by Bo Writer"
read -r ch fg bg <<<"$(cell 10 13)"
[ "$bg" = "95,255,95" ] || fail "Down: second row highlighted (bg $bg)"
key Up
wait_for_text "by Ann Author"
ok "Down and Up move the highlight"

# Eleven rows show; the twelfth Down scrolls the list by one.
for _ in $(seq 11); do key Down; done
wait_for_text "by Lu Column"
text_is "Colours of the night " 9 13 || fail "list not scrolled by one: \"$(text_at 9 13 21)\""
text_is "Small programs " 19 13 || fail "entry 12 not on the last row: \"$(text_at 19 13 15)\""
read -r ch fg bg <<<"$(cell 19 13)"
[ "$bg" = "95,255,95" ] || fail "the last row does not hold the highlight"
ok "scrolling past row 11"

key Escape
expect_terminal_restored "Esc" 0
