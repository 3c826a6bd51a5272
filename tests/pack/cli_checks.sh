# SPDX-License-Identifier: GPL-2.0-or-later
# Sourced by the scripts that run the real velra-pack: a failure count, and a command's exit
# code with its stdout and stderr kept in $scratch/out and $scratch/err.
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
ok() { echo "ok   $*"; }

expect_exit() {  # expect_exit CODE DESCRIPTION COMMAND...
  local want=$1 what=$2 got=0
  shift 2
  "$@" >"$scratch/out" 2>"$scratch/err" || got=$?
  [ "$got" -eq "$want" ] || fail "$what: exit $got, expected $want ($(head -c 400 "$scratch/err"))"
}
