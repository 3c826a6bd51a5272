# SPDX-License-Identifier: GPL-2.0-or-later
# A display of the test's own for the end-to-end scripts that photograph X windows, and what
# every such script starts with. Source it, then call x_test_begin with the tools it needs.

# x_test_begin TOOL...: a scratch folder, the tools checked, and on exit the script's programs
# ended, the display stopped and waited for, the scratch folder removed (kept with
# KEEP_SCRATCH set).
x_test_begin() {
  scratch=$(mktemp -d)
  trap x_test_end EXIT
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || fail "$tool is missing: run scripts/install-deps --tests"
  done
}

x_test_end() {
  local pid
  for pid in $(jobs -p); do
    [ "$pid" = "${xvfb_pid:-}" ] || kill "$pid" 2>/dev/null || true
  done
  stop_xvfb
  [ -n "${KEEP_SCRATCH:-}" ] || rm -rf "$scratch"
}

# fail MESSAGE: says why, then what the programs said: each $scratch/NAME.log, each line after
# its NAME.
fail() {
  echo "FAIL: $*" >&2
  local log
  for log in "${scratch:?}"/*.log; do
    if [ -s "$log" ]; then sed "s/^/  $(basename "$log" .log): /" "$log" >&2; fi
  done
  exit 1
}
ok() { echo "ok   $*"; }

xvfb_pid=

# start_xvfb WIDTHxHEIGHT: Xvfb picks a free display number and writes it to fd 3; DISPLAY
# names it, and Wayland is kept out so programs open their windows there. -noreset: a server
# that resets whenever its last client goes refuses the next one for a moment, and an
# emulator started just then finds no display.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset 3>"$scratch/display" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.05; done
  [ -s "$scratch/display" ] || fail "Xvfb did not start"
  DISPLAY=":$(cat "$scratch/display")"
  export DISPLAY
  unset WAYLAND_DISPLAY
  # Taking connections, not only numbered.
  for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && return; sleep 0.05; done
  fail "Xvfb on $DISPLAY takes no connections"
}

# stop_xvfb: ends the display and waits until it has gone. A server still shutting down
# removes its socket after the next test's server has taken the same number, and that test's
# programs then find no display.
stop_xvfb() {
  [ -n "${xvfb_pid:-}" ] || return 0
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=
}

# wait_until SECONDS COMMAND...: polls the command until it succeeds; status 1 after that long.
wait_until() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}
