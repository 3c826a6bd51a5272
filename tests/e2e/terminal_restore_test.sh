#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The terminal is never left broken: a terminal that cannot show a screen is refused before
# anything is sent to it; with standard input opened read-only on the tty (velra </dev/tty)
# SIGTERM and Ctrl-Z still give the terminal back; and every signal that ends a process ends
# velra only after the terminal is restored, with the signal's own exit status.
source "$(dirname "$0")/lib/e2e_tmux.sh"

start_shell

# start_velra_with PREFIX SUFFIX: runs PREFIX velra SUFFIX and waits until it has taken the
# alternate screen; sets velra_pid.
start_velra_with() {
  t send-keys -t "$session" "clear; $1$velra$2; echo velra-exit=\$?" Enter
  wait_until 20 pane_is alternate_on 1 || fail "velra did not take the screen"
  local shell_pid
  shell_pid=$(pane_flag pane_pid)
  velra_pid=$(pgrep -P "$shell_pid" | head -1)
  [ -n "$velra_pid" ] || fail "no velra process under the shell"
}

for term in dumb ""; do
  label="TERM=${term:-(unset)}"
  t send-keys -t "$session" "clear; $(if [ -n "$term" ]; then echo "TERM=$term"; else echo "env -u TERM"; fi) $velra; echo velra-exit=\$?" Enter
  expect_terminal_restored "$label" 1
  shows "velra: this terminal cannot show a full screen" || fail "$label: no line saying why"
  [ "$(screen_text | grep -c '^velra: ')" = 1 ] || fail "$label: not exactly one line of output"
  ok "$label: one line and exit 1"
done

start_velra_with "" " </dev/tty"
kill -TERM "$velra_pid"
expect_terminal_restored "SIGTERM with velra </dev/tty" 143

start_velra_with "" " </dev/tty"
wait_for_text "[f1/help]" 20
key C-z
wait_for_text "Stopped" 10
wait_until 10 pane_is alternate_on 0 || fail "Ctrl-Z with velra </dev/tty: the shell runs on velra's screen"
pane_is cursor_flag 1 || fail "Ctrl-Z with velra </dev/tty: cursor hidden"
ok "Ctrl-Z with velra </dev/tty: the shell's own screen, cursor shown"
# The stopped job's status (148) has been printed already; a clean screen for the next one.
t send-keys -t "$session" "clear; fg; echo velra-exit=\$?" Enter
wait_until 10 pane_is alternate_on 1 || fail "fg: velra did not take the screen back"
wait_for_text "[f1/help]" 10
key C-c
expect_terminal_restored "Ctrl-C after fg with velra </dev/tty" 255

# Signals whose default action ends the process, beyond the usual four; some dump core.
ulimit -c 0
for signal in XCPU USR1 USR2 ALRM VTALRM PROF TRAP SYS PWR STKFLT IO RTMIN RTMAX; do
  number=$(kill -l "$signal")
  start_velra_with "ulimit -c 0; " ""
  kill -s "$signal" "$velra_pid"
  expect_terminal_restored "SIG$signal" $((128 + number))
done
