# Moving the highlight, scrolling the list past its last row, and the way out.
source "$(dirname "$0")/e2e_lib.sh"
start_velra
wait_for_text "by Ann Author"

t send-keys -t velra Down
wait_for_text "by Bo Writer"
read -r ch fg bg <<<"$(cell 10 13)"
[ "$bg" = "95,255,95" ] || fail "Down: second row highlighted (bg $bg)"
t send-keys -t velra Up
wait_for_text "by Ann Author"
pass "Down and Up move the highlight"

# Eleven rows show; the twelfth Down scrolls the list by one.
for _ in $(seq 11); do t send-keys -t velra Down; done
wait_for_text "by Lu Column"
[ "$(row_part 9 13 42)" = "Colours of the night" ] || fail "list scrolled by one"
[ "$(row_part 19 13 42)" = "Small programs" ] || fail "entry 12 on the last row"
read -r ch fg bg <<<"$(cell 19 13)"
[ "$bg" = "95,255,95" ] || fail "the last row holds the highlight"
pass "scrolling past row 11"

t send-keys -t velra Escape
wait_for_exit
[ "$(exit_status)" = 0 ] || fail "Esc: exit status $(exit_status)"
pass "Esc ends with 0"
