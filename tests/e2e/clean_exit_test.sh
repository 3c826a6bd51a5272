#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Leaving other than by the exit show gives the shell its screen back as it was: what was
# printed before velra is still there, nothing of velra's frame is, and the reason ("^C" or
# the run-time error) stands on a line of its own above the prompt. After the exit show the
# credits stay, once, even when the width changed during the session.
source "$(dirname "$0")/lib/e2e_tmux.sh"

cp "$pack"/velra01.ndx "$pack"/velra01.dat "$scratch/"
start_shell "$scratch"

# Everything on screen and in the history, as text.
all_lines() { t capture-pane -p -J -S - -t "$session"; }
frame_glyphs() { all_lines | grep -c '[█▀▄░▒▓]' || true; }

# velra_after_marker MARKER: prints MARKER on the shell's screen, then runs velra in the same
# command and waits for its menu.
velra_after_marker() {
  t send-keys -t "$session" "clear; echo $1; $velra; echo velra-exit=\$?" Enter
  wait_for_text "[f1/help]" 20
  wait_until 10 pane_is alternate_on 1 || fail "velra is not on the alternate screen"
}

# expect_clean_shell LABEL MARKER REASON_PATTERN: the marker line is there, no frame glyph,
# and the line before the exit status matches the reason.
expect_clean_shell() {
  local label=$1 marker=$2 reason=$3 lines
  lines=$(all_lines)
  grep -qx -- "$marker" <<<"$lines" || fail "$label: the line printed before velra has gone"
  [ "$(frame_glyphs)" = 0 ] || fail "$label: velra's frame is still on the shell's screen"
  grep -B1 '^velra-exit=' <<<"$lines" | head -1 | grep -qE -- "$reason" ||
    fail "$label: wanted a line of its own matching '$reason' before the exit status"
  ok "$label: the shell's screen as before, '$reason' on its own line"
}

velra_after_marker before-ctrl-c
key C-c
expect_terminal_restored "Ctrl-C in the menu" 255
expect_clean_shell "Ctrl-C in the menu" before-ctrl-c '^\^C$'

velra_after_marker before-ctrl-backslash
key 'C-\'
expect_terminal_restored "Ctrl-\\ in the menu" 255
expect_clean_shell "Ctrl-\\ in the menu" before-ctrl-backslash '^\^\\$'

# Ctrl-C while the help or the notes page is up ends just as cleanly.
for page in F1:help F2:notes; do
  velra_after_marker "before-${page#*:}"
  key "${page%:*}"
  wait_for_text "any key returns"
  key C-c
  expect_terminal_restored "Ctrl-C on the ${page#*:} page" 255
  expect_clean_shell "Ctrl-C on the ${page#*:} page" "before-${page#*:}" '^\^C$'
done

# A terminating signal: the shell's screen as before, and no frame left on it.
velra_after_marker before-sigterm
velra_pid=$(pgrep -P "$(pane_flag pane_pid)" | head -1)
[ -n "$velra_pid" ] || fail "no velra process under the shell"
kill -TERM "$velra_pid"
expect_terminal_restored "SIGTERM in the menu" 143
all_lines | grep -qx before-sigterm || fail "SIGTERM: the line printed before velra has gone"
[ "$(frame_glyphs)" = 0 ] || fail "SIGTERM: velra's frame is still on the shell's screen"
ok "SIGTERM in the menu: the shell's screen as before"

# A run-time error while viewing: the data file has gone when the article is opened.
velra_after_marker before-error
rm "$scratch/velra01.dat"
key Enter
expect_terminal_restored "run-time error while viewing" 2
expect_clean_shell "run-time error while viewing" before-error '^Runtime error 2 at .*\.$'
cp "$pack"/velra01.dat "$scratch/"

# A width change during the session, then the exit show: one copy of the credits.
t send-keys -t "$session" "clear" Enter
t clear-history -t "$session"
velra_after_marker before-show
t resize-window -t "$session" -x 100 -y 25
wait_until 10 text_is "[f1/help]" 2 11 || fail "the menu did not move to the middle of 100 columns"
t resize-window -t "$session" -x 80 -y 25
wait_for_text_at "[f1/help]" 2 1
key Escape
expect_terminal_restored "exit show after a width change" 0
copies=$(all_lines | grep -c "Viewer credits" || true)
[ "$copies" = 1 ] || fail "exit show after a width change: $copies copies of the credits"
ok "exit show after a width change: one copy of the credits above the prompt"
