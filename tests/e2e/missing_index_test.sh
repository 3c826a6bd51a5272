# An error before anything is drawn: only the message, on stderr, and its number as exit code.
source "$(dirname "$0")/e2e_lib.sh"
mkdir -p "$SCRATCH/empty"
start_pane "$VELRA 2>$SCRATCH/stderr; echo \"status=\$?\"" "$SCRATCH/empty"
wait_for_text "status="
grep -q "^Runtime error 2 at " "$SCRATCH/stderr" || fail "stderr: '$(cat "$SCRATCH/stderr")'"
[ "$(wc -l <"$SCRATCH/stderr")" = 1 ] || fail "one line on stderr"
all_text | grep -qx "status=2" || fail "exit status 2"
pass "Runtime error 2 and exit code 2"
# Nothing drawn: the pane holds only the status line and tmux's own note on the dead pane.
[ "$(all_text | grep -v '^$' | grep -cv '^Pane is dead')" = 1 ] || fail "nothing else on the screen"
pass "nothing drawn"
