#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Memcheck over the real velra in tmux on the shipped pack: the longest article to its end,
# the help page, the exit show. VELRA: a build without sanitizers (build-valgrind/velra).
# Non-zero when memcheck reports an error or a leak; still reachable blocks (the line slots,
# kept for the whole run by design) are not leaks.
# Usage: tests/robust/valgrind_terminal_session.sh VELRA [PACK]
source "$(dirname "$0")/../e2e/lib/e2e_tmux.sh"
pack=$(realpath "${2:-$pack}")
command -v valgrind >/dev/null || fail "install the Debian package valgrind"
log="$scratch/memcheck.log"
start_shell "$pack"
velra="valgrind --leak-check=full --errors-for-leak-kinds=definite,indirect,possible --error-exitcode=99 --log-file=$log $velra"
velra_start_s=120
run_velra
key Down Down Down Down Down Enter
wait_for_text "/ 327" 60
key End
wait_for_text "327 / 327" 60
key Escape
wait_for_text "[f1/help]" 60
key F1 x Escape
wait_until 120 back_at_prompt || fail "velra did not end under memcheck"
grep -E 'ERROR SUMMARY|in use at exit|definitely|indirectly|possibly' "$log"
status=$(velra_exit_status)
[ "$status" = 0 ] || fail "memcheck or velra ended with $status"
ok "memcheck clean"
