#!/usr/bin/env bash
# Memcheck over the real velra in tmux on the shipped pack: the longest article to its end,
# the help page, the exit show. VELRA: a build without sanitizers (build-valgrind/velra).
# Non-zero when memcheck reports an error or a leak; still reachable blocks (the line slots,
# kept for the whole run by design) are not leaks.
# Usage: tests/robust/valgrind_terminal_session.sh VELRA [PACK]
pack=$(realpath "${2:-$(dirname "$0")/../../pack}")
source "$(dirname "$0")/tmux_harness.sh"
log="$scratch/memcheck.log"
start_shell "$pack"
velra="valgrind --leak-check=full --errors-for-leak-kinds=definite,indirect,possible --error-exitcode=99 --log-file=$log $velra"
velra_start_s=120
run_velra
t send-keys -t "$session" Down Down Down Down Down Enter
wait_for_text "/ 327" 60
t send-keys -t "$session" End
wait_for_text "327 / 327" 60
t send-keys -t "$session" Escape
wait_for_text "[f1/help]" 60
t send-keys -t "$session" F1
t send-keys -t "$session" x
t send-keys -t "$session" Escape
wait_until 120 back_at_prompt || fail "velra did not end under memcheck"
grep -E 'ERROR SUMMARY|in use at exit|definitely|indirectly|possibly' "$log"
status=$(velra_exit_status)
[ "$status" = 0 ] || fail "memcheck or velra ended with $status"
echo "ok   memcheck clean"
