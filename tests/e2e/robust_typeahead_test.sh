#!/usr/bin/env bash
# 10,000 keys typed ahead in one burst are all handled, none lost, and velra answers after.
source "$(dirname "$0")/lib/e2e_tmux.sh"

pack=$(make_pack 20)
start_shell "$pack"
run_velra

# Five downs to row 6, then pairs of "2" (down) and "8" (up) that never reach the list's
# ends: a lost "2" would open entry 6, a lost "8" entry 8.
burst=22222
while [ ${#burst} -lt 9999 ]; do burst+=28; done
burst+=2
[ ${#burst} -eq 10000 ] || fail "burst of ${#burst}"
started=$(date +%s%N)
t send-keys -t "$session" -l "$burst"
t send-keys -t "$session" Enter
wait_for_text "article 7 of the pack" 60
elapsed_ms=$(( ($(date +%s%N) - started) / 1000000 ))
echo "ok   10000 keys handled in ${elapsed_ms} ms, entry 7 opened"

t send-keys -t "$session" Escape
wait_for_text "[f1/help]"
t send-keys -t "$session" Escape
expect_terminal_restored "Esc after the burst" 0
