# A display of the test's own for the end-to-end scripts that photograph X windows.
# Source it after defining fail and a $scratch folder; it sets xvfb_pid for the caller's
# cleanup to kill.

# start_xvfb WIDTHxHEIGHT: Xvfb picks a free display number and writes it to fd 3; DISPLAY
# names it, and Wayland is kept out so programs open their windows there.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$scratch/display" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.05; done
  [ -s "$scratch/display" ] || fail "Xvfb did not start"
  DISPLAY=":$(cat "$scratch/display")"
  export DISPLAY
  unset WAYLAND_DISPLAY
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
