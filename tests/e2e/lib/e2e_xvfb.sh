# A display of the test's own for the end-to-end scripts that photograph X windows.
# Source it after defining fail and a $scratch folder; it sets xvfb_pid, and the caller's
# cleanup calls stop_xvfb.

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
