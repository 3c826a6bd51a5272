#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The real velra-pack program as a script or CI job runs it: exit codes, which stream says
# what, and the diagnostics' shape. Arguments: the program and the shipped pack's folder.
set -euo pipefail
program=$(realpath "$1")
shipped=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

expect_exit() {  # expect_exit CODE DESCRIPTION COMMAND...
  local want=$1 what=$2 got=0
  shift 2
  "$@" >"$scratch/out" 2>"$scratch/err" || got=$?
  [ "$got" -eq "$want" ] || fail "$what: exit $got, expected $want"
}

expect_exit 0 "version" "$program" --version
grep -Eqx 'velra-pack [0-9]+\.[0-9]+\.[0-9]+' "$scratch/out" || fail "version line: $(cat "$scratch/out")"

expect_exit 0 "help" "$program" --help
grep -q '^  check ' "$scratch/out" || fail "help lists check"

expect_exit 2 "unknown command" "$program" frobnicate
if [ ! -s "$scratch/err" ] || [ -s "$scratch/out" ]; then fail "unknown command says so on stderr only"; fi

expect_exit 0 "shipped pack" "$program" check "$shipped"
! grep -q ': error: ' "$scratch/err" || fail "shipped pack has errors: $(grep ': error: ' "$scratch/err" | head -3)"
[ ! -s "$scratch/out" ] || fail "check writes findings to stdout: $(head -3 "$scratch/out")"
# The shipped pack's source, its deliberate findings allowed where they stand.
expect_exit 0 "shipped source under --werror" "$program" check --werror "$shipped/source"
tail -n 1 "$scratch/err" | grep -qx "$shipped/source: clean, no errors or warnings" ||
  fail "shipped source: $(tail -n 3 "$scratch/err")"

mkdir "$scratch/bad"
printf 'Ann\r\nA title\r\nnope\r\n' >"$scratch/bad/velra01.ndx"
printf -- '--^^--begin: a\r\n|16text\r\n--^^--end: a\r\n' >"$scratch/bad/velra01.dat"
expect_exit 1 "bad pack" "$program" check "$scratch/bad"
head -n 1 "$scratch/err" | grep -Eq "^$scratch/bad/velra01.ndx:3:1: error: .+ \[unknown-key\]$" ||
  fail "first finding: $(head -n 1 "$scratch/err")"
tail -n 1 "$scratch/err" | grep -qx "$scratch/bad: 1 error, 0 warnings" ||
  fail "summary: $(tail -n 1 "$scratch/err")"

# Run in the pack's folder with no argument, as a writer would.
printf 'Ann\r\nA title\r\na\r\n' >"$scratch/bad/velra01.ndx"
cd "$scratch/bad"
expect_exit 0 "warnings only, current folder" "$program" check
grep -q '^velra01.dat:2:1: warning: ' "$scratch/err" || fail "warning in the current folder: $(cat "$scratch/err")"
expect_exit 1 "--werror" "$program" check --werror
cd - >/dev/null

expect_exit 2 "no such folder" "$program" check "$scratch/missing"
grep -q "$scratch/missing/velra01.ndx" "$scratch/err" || fail "missing folder named: $(cat "$scratch/err")"

# render --ansi writes colour at the depth velra's own terminal output takes: inside GNU
# screen 256 colours whatever COLORTERM says, and an empty STY is no screen.
ansi_depth() {  # ansi_depth STY: "24" or "256", from the first colour escape written
  local out
  out=$(env TERM=xterm-256color COLORTERM=truecolor STY="$1" "$program" render --ansi "$shipped" welcome)
  case $out in
  *$'\e['*'38;2;'*) echo 24 ;;
  *$'\e['*'38;5;'*) echo 256 ;;
  *) echo none ;;
  esac
}
[ "$(ansi_depth "")" = 24 ] || fail "render --ansi outside screen: $(ansi_depth "") colours"
[ "$(ansi_depth 1234.pts-0.host)" = 256 ] || fail "render --ansi in screen: $(ansi_depth 1234.pts-0.host)"

# Output that cannot be written is not success.
got=0
"$program" render --ansi "$shipped" welcome >/dev/full 2>/dev/null || got=$?
[ "$got" -eq 2 ] || fail "output to a full disk: exit $got, expected 2"

# Colour: on a terminal by default, never into a pipe or under NO_COLOR, as --color says.
# The terminal is a pseudo-terminal of python's own; its output is the diagnostics on stderr.
on_terminal() {  # on_terminal ENV... -- ARGS...: what check writes to a terminal's stderr
  python3 - "$program" "$@" <<'PY'
import os, pty, sys
program, args = sys.argv[1], sys.argv[2:]
split = args.index("--")
env = dict(os.environ)
env.pop("NO_COLOR", None)
for pair in args[:split]:
    key, _, value = pair.partition("=")
    env[key] = value
pid, fd = pty.fork()
if pid == 0:
    os.execve(program, [program] + args[split + 1:], env)
out = b""
while True:
    try:
        chunk = os.read(fd, 4096)
    except OSError:
        break
    if not chunk:
        break
    out += chunk
os.waitpid(pid, 0)
sys.stdout.buffer.write(out)
PY
}
esc=$(printf '\033[')
case $(on_terminal -- check "$scratch/bad") in *"$esc"*) ;; *) fail "no colour on a terminal" ;; esac
case $(on_terminal NO_COLOR=1 -- check "$scratch/bad") in *"$esc"*) fail "colour under NO_COLOR" ;; esac
case $(on_terminal -- check --color=never "$scratch/bad") in *"$esc"*) fail "colour with --color=never" ;; esac
"$program" check "$scratch/bad" 2>"$scratch/err" >/dev/null || true
! grep -qF "$esc" "$scratch/err" || fail "colour into a pipe"
"$program" check --color=always "$scratch/bad" 2>"$scratch/err" >/dev/null || true
grep -qF "$esc" "$scratch/err" || fail "no colour with --color=always"
NO_COLOR=1 "$program" check --color=always "$scratch/bad" 2>"$scratch/err" >/dev/null || true
grep -qF "$esc" "$scratch/err" || fail "--color=always is overruled by NO_COLOR"

[ "$failures" -eq 0 ] && echo "velra-pack command line: all checks passed"
exit "$failures"
