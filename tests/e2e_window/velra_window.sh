# SPDX-License-Identifier: GPL-2.0-or-later
# Starting and ending velra-window in the window end-to-end scripts. Source after the display
# helper's x_test_begin, with $program the velra-window under test and $pack its pack folder.

window=
app_pid=
# start_window [ENV...]: starts velra-window in $pack (or in $window_folder, with the
# arguments in window_arguments), with the environment given, and waits for its window, found
# by process: the last run's may linger until the server sees its client gone.
window_folder=
window_arguments=()
start_window() {
  (cd "${window_folder:-$pack}" && exec env "$@" "$program" "${window_arguments[@]}") \
    >"$scratch/app.log" 2>&1 &
  app_pid=$!
  window_of_app() {
    window=$(xdotool search --onlyvisible --pid "$app_pid" --name '^velra$' 2>/dev/null | head -1) &&
      [ -n "$window" ]
  }
  wait_until 20 window_of_app || fail "no velra window appeared"
  xdotool windowfocus --sync "$window" 2>/dev/null || true
}

# wait_for_exit SECONDS: sets `code` to the program's exit code once it has ended.
code=
wait_for_exit() {
  local deadline=$((SECONDS + $1))
  while kill -0 "$app_pid" 2>/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || fail "velra-window did not end"
    sleep 0.1
  done
  code=0
  wait "$app_pid" || code=$?
  app_pid=
}
