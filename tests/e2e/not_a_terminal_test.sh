# Without a terminal velra says so on stderr and exits non-zero, touching nothing.
source "$(dirname "$0")/e2e_lib.sh"
cd "$PACK" || fail "no fixture pack"
"$VELRA" </dev/null >"$SCRATCH/stdout" 2>"$SCRATCH/stderr"
status=$?
[ "$status" = 1 ] || fail "exit status $status"
[ ! -s "$SCRATCH/stdout" ] || fail "wrote to stdout: $(od -c "$SCRATCH/stdout")"
[ "$(wc -l <"$SCRATCH/stderr")" = 1 ] || fail "one line on stderr: $(cat "$SCRATCH/stderr")"
pass "not a terminal: one line, exit 1"
