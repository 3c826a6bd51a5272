# A terminal too small gets a centred notice and keys are not acted on unseen; grown back, the
# screen returns whole; larger, it sits centred.
source "$(dirname "$0")/e2e_lib.sh"
start_velra
wait_for_text "by Ann Author"
t resize-window -t velra -x 70 -y 20
wait_for_text "needs 80x24 - now 70x20 - Ctrl-C quits"
row=$(screen | grep -n "needs 80x24" | cut -d: -f1)
[ "$row" = 11 ] || fail "notice on the middle row (row $row)"
pass "notice while too small"
t send-keys -t velra Down
t send-keys -t velra Enter
sleep 0.5
t resize-window -t velra -x 80 -y 25
wait_for_text "[f1/help]"
[ "$(row_part 2 1 9)" = "[f1/help]" ] || fail "whole screen back after growing"
screen | grep -q "by Ann Author" || fail "a key typed under the notice was acted on"
pass "keys dropped under the notice; screen back at 80x25"
t resize-window -t velra -x 100 -y 31
wait_until '[ "$(row_part 5 11 9)" = "[f1/help]" ]' "the screen centred in 100x31"
pass "centred in a larger terminal"
t send-keys -t velra Escape
wait_for_exit
[ "$(exit_status)" = 0 ] || fail "exit status $(exit_status)"
