#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Without a terminal velra says so on stderr and exits non-zero, touching nothing.
source "$(dirname "$0")/lib/e2e_tmux.sh"

cd "$fixtures/e2e" || fail "no fixture pack"
status=0
"$velra" </dev/null >"$scratch/stdout" 2>"$scratch/stderr" || status=$?
[ "$status" = 1 ] || fail "exit status $status"
[ ! -s "$scratch/stdout" ] || fail "wrote to stdout: $(od -c "$scratch/stdout")"
[ "$(wc -l <"$scratch/stderr")" = 1 ] || fail "not one line on stderr: $(cat "$scratch/stderr")"
ok "not a terminal: one line, exit 1"
