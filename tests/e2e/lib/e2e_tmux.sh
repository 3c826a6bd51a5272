# SPDX-License-Identifier: GPL-2.0-or-later
# shellcheck shell=bash
# Sourced by every end-to-end script: velra run from an interactive shell in a tmux server of
# this run's own, at 80x25 in 24-bit colour; keys sent with send-keys, the screen read back as a
# grid of coloured cells. Every wait has a deadline. The server, its socket file and the scratch
# folder go on exit.
#
# The shell is dash: it has job control but no line editor, so unlike bash it never puts the
# tty's modes back itself after a program dies of a signal, and what velra left shows. Its
# prompt is "[status]$ ", as an interactive shell drops the rest of a command line whose program
# died of SIGINT, and after a stop and fg.
set -euo pipefail

velra=$(realpath "${1:?usage: $0 path/to/velra}")
e2e_lib=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
pack=${VELRA_PACK:-$e2e_lib/../../../pack}
fixtures=${VELRA_FIXTURES:-$e2e_lib/../../fixtures}
session=s
scratch=$(mktemp -d)
# Several people and several ctest jobs run these at once: one server per run, by name.
socket="velra-e2e-$(basename "$0" .sh)-$$-$RANDOM"
# Where tmux keeps the server's socket (a script may give $socket a name of its own).
socket_file() { echo "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$socket"; }
export LC_ALL=C.UTF-8

for tool in tmux python3 dash; do
  command -v "$tool" >/dev/null 2>&1 ||
    { echo "FAIL: $tool is not installed; the end-to-end tests need it" >&2; exit 1; }
done

# stop_server: ends this run's tmux server, if one runs, and removes the socket file that
# kill-server leaves behind. A server still on its way out keeps its own socket open, so the
# next start_shell gets a fresh one.
stop_server() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -f "$(socket_file)"
}
e2e_cleanup() {
  stop_server
  rm -rf "$scratch"
}
trap e2e_cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

t() { tmux -L "$socket" "$@"; }
grid() { python3 "$e2e_lib/e2e_grid.py" "$@"; }
# The visible screen with its colours, trailing blanks kept.
capture() { t capture-pane -p -e -N -t "$session"; }
screen_text() { t capture-pane -p -t "$session"; }
# Everything, the history too: what scrolled off or was left when a pane died.
all_text() { t capture-pane -p -S - -t "$session"; }
pane_flag() { t display-message -p -t "$session" "#{$1}"; }
pane_is() { [ "$(pane_flag "$1")" = "$2" ]; }

fail() {
  echo "FAIL: $*" >&2
  echo "--- screen ---" >&2
  screen_text >&2 2>/dev/null || true
  exit 1
}
ok() { echo "ok   $*"; }

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# wait_until DEADLINE_S COMMAND...: polls every 25 ms until COMMAND succeeds; status 1 after the
# deadline.
wait_until() {
  local deadline=$(($(now_ms) + $1 * 1000))
  shift
  until "$@"; do
    [ "$(now_ms)" -lt "$deadline" ] || return 1
    sleep 0.025
  done
}
shows() { screen_text | grep -qF -- "$1"; }
shows_line() { screen_text | grep -qE -- "$1"; }
wait_for_text() { wait_until "${2:-10}" shows "$1" || fail "no \"$1\" on screen"; }
# wait_for_line REGEX [DEADLINE_S]: a line matching the extended regular expression shows.
wait_for_line() { wait_until "${2:-10}" shows_line "$1" || fail "no line matching $1 on screen"; }
screen_differs_from() { [ "$(capture)" != "$1" ]; }
# looks_like CAPTURE_FILE: the screen shows what the file shows, cell by cell as a person sees
# it (a colour that a cell does not show, such as a blank's ink, may differ).
looks_like() { capture >"$scratch/now" && grid diff "$scratch/now" "$1" >/dev/null; }
# settled: two captures 50 ms apart are the same, so the screen has stopped changing.
settled() {
  local before
  before=$(capture)
  sleep 0.05
  [ "$(capture)" = "$before" ]
}
# text_at ROW COL LEN: the characters shown there (rows and columns from 1).
text_at() { capture | grid /dev/stdin text "$@"; }
text_is() { [ "$(text_at "$2" "$3" "${#1}")" = "$1" ]; }
# cell ROW COL: "char fg bg" of one cell, colours as r,g,b, from one capture.
cell() {
  local frame
  frame=$(capture)
  echo "$(grid /dev/stdin text "$1" "$2" 1 <<<"$frame")" \
    "$(grid /dev/stdin fg "$1" "$2" <<<"$frame")" "$(grid /dev/stdin bg "$1" "$2" <<<"$frame")"
}
# wait_for_text_at TEXT ROW COL: the text appears at that place within 10 s.
wait_for_text_at() {
  wait_until 10 text_is "$1" "$2" "$3" ||
    fail "wanted \"$1\" at row $2 column $3, found \"$(text_at "$2" "$3" "${#1}")\""
}

# A pack of `entries` articles in the scratch folder; article i starts with the line
# "article i of the pack".
make_pack() {
  local entries=$1 dir=$scratch/pack
  mkdir -p "$dir"
  : >"$dir/velra01.ndx"
  : >"$dir/velra01.dat"
  for i in $(seq 1 "$entries"); do
    printf 'author%d\r\ntitle %d\r\nkey%d\r\n' "$i" "$i" "$i" >>"$dir/velra01.ndx"
    {
      printf -- '--^^--begin: key%d\r\n' "$i"
      printf 'article %d of the pack\r\n' "$i"
      for n in $(seq 1 60); do printf 'line %d of article %d |1%dcolour\r\n' "$n" "$i" $((n % 6)); done
      printf -- '--^^--end: key%d\r\n' "$i"
    } >>"$dir/velra01.dat"
  done
  echo "$dir"
}

# start_shell [DIR]: starts the server with an interactive shell in DIR (the shipped pack unless
# given) and records the tty's modes for the check after velra has ended. The pane has 24-bit
# colour unless e2e_colorterm says otherwise, and is 80x25 unless e2e_columns and e2e_rows do.
start_shell() {
  local dir=${1:-$pack}
  local -a env=(-e LANG=C.UTF-8 -e ENV=/dev/null -e COLORTERM="${e2e_colorterm-truecolor}")
  stop_server
  t -f /dev/null new-session -d -s "$session" -x "${e2e_columns:-80}" -y "${e2e_rows:-25}" \
    -c "$dir" "${env[@]}" "dash -i"
  t set-option -t "$session" remain-on-exit on
  t send-keys -t "$session" "PS1='[\$?]\$ '; stty -g > '$scratch/modes.before'; clear; echo shell-ready" Enter
  wait_until 10 test -s "$scratch/modes.before" || fail "the shell did not start"
  wait_for_text shell-ready
}

# start_velra [DIR]: starts velra in the foreground of the shell, in DIR if given; its pid lands
# in $velra_pid. velra is the shell's own child, so job control (Ctrl-Z, fg) works as for any
# program. The shell prints "velra-exit=STATUS" after it unless the line was dropped; the prompt
# has the status then. $velra may be a command line that execs velra (setpriv, valgrind).
# e2e_term, if set, is the TERM velra runs with; e2e_env more NAME=VALUE words for its
# environment; e2e_stderr a file for its standard error.
start_velra() {
  rm -f "$scratch/pid"
  [ -n "${1:-}" ] && t send-keys -t "$session" "cd '$1'" Enter
  local env="${e2e_term:+TERM=$e2e_term }${e2e_env:-}" errors=${e2e_stderr:+ 2>$e2e_stderr}
  # The line is cleared after the status: a run-time error leaves the last screen in place.
  t send-keys -t "$session" \
    "clear; sh -c 'echo \$\$ > $scratch/pid; exec env $env $velra$errors'; printf 'velra-exit=%s\\033[K\\n' \$?" Enter
  wait_until 10 test -s "$scratch/pid" || fail "velra did not start"
  velra_pid=$(cat "$scratch/pid")
}
# run_velra [DIR]: as start_velra, then waits for the menu: it is up once its help tag shows and
# the alternate screen is on.
run_velra() {
  start_velra "$@"
  wait_for_text "[f1/help]" "${velra_start_s:-20}"
  wait_until 10 pane_is alternate_on 1 || fail "velra is not on the alternate screen"
}

# Without a pid (velra typed at the shell directly) only the prompt tells.
velra_gone() { [ -z "${velra_pid:-}" ] || ! kill -0 "$velra_pid" 2>/dev/null; }
# The cursor's line starts with the prompt. After a run-time error the last screen stays in
# place the way DOS left it, so the rest of that line and those below can still show it.
cursor_line() { screen_text | sed -n "$(($(pane_flag cursor_y) + 1))p"; }
back_at_prompt() { velra_gone && cursor_line | grep -qE '^\[[0-9]+\]\$( |$)'; }
# The exit code (128 + N when velra died of signal N): the shell's line after velra right
# above the prompt, or the prompt's own when the shell dropped that line.
velra_exit_status() {
  local frame y above
  frame=$(screen_text)
  y=$(pane_flag cursor_y)
  above=$(sed -n "${y}p" <<<"$frame")
  if [[ "$y" -gt 0 && "$above" =~ ^velra-exit=([0-9]+)$ ]]; then
    echo "${BASH_REMATCH[1]}"
  else
    sed -n "$((y + 1))p" <<<"$frame" | sed 's/^\[\([0-9]*\)\]\$.*/\1/'
  fi
}
# wait_for_exit [DEADLINE_S]: velra has ended and the shell's prompt is back (the exit show alone
# takes some five seconds).
wait_for_exit() { wait_until "${1:-30}" back_at_prompt || fail "velra did not end, or no prompt after it"; }

# tty_is_restored LABEL: the tty is in the modes it had before, with echo and icanon on, and
# the terminal is off the alternate screen, with the cursor shown, autowrap on and no mouse
# reporting. For the shell's foreground, while velra is ended or stopped.
tty_is_restored() {
  local label=$1
  rm -f "$scratch/modes.after" "$scratch/stty.after"
  t send-keys -t "$session" "stty -g > '$scratch/modes.after'; stty -a > '$scratch/stty.after'" Enter
  wait_until 10 test -s "$scratch/stty.after" || fail "$label: the shell did not answer"
  cmp -s "$scratch/modes.before" "$scratch/modes.after" ||
    fail "$label: tty modes $(cat "$scratch/modes.after"), wanted $(cat "$scratch/modes.before")"
  tr ' ;' '\n\n' <"$scratch/stty.after" | grep -qx icanon || fail "$label: icanon left off"
  tr ' ;' '\n\n' <"$scratch/stty.after" | grep -qx echo || fail "$label: echo left off"
  pane_is alternate_on 0 || fail "$label: still on the alternate screen"
  pane_is cursor_flag 1 || fail "$label: cursor hidden"
  pane_is wrap_flag 1 || fail "$label: autowrap left off"
  pane_is mouse_any_flag 0 || fail "$label: mouse reporting left on"
  pane_is mouse_standard_flag 0 || fail "$label: mouse reporting left on"
}

# expect_terminal_restored LABEL STATUS [TEXT]: velra has ended with STATUS, the shell's line
# comes back, and the terminal is as tty_is_restored says. TEXT, if given, must be on the
# screen then, such as the run-time error.
expect_terminal_restored() {
  local label=$1 expected_status=$2 message=${3:-} status
  wait_until 30 back_at_prompt ||
    fail "$label: velra did not end, or the prompt did not come back at the start of a line"
  [ -z "$message" ] || shows "$message" || fail "$label: no \"$message\" after the exit"
  status=$(velra_exit_status)
  [ "$status" = "$expected_status" ] || fail "$label: exit status $status, wanted $expected_status"
  tty_is_restored "$label"
  ok "$label: exit status $status, tty modes, cursor, autowrap and mouse restored"
}

# key NAME...: sends the keys one by one, each in a read of its own, as a person types.
key() {
  local k
  for k in "$@"; do t send-keys -t "$session" "$k"; done
}
# key_and_wait KEY: sends the key and waits until the screen changes.
key_and_wait() {
  local before
  before=$(capture)
  key "$1"
  wait_until 10 screen_differs_from "$before" || fail "no change on screen after $1"
}

# The menu's highlighted row: the list row (9-19) whose title cells have a background of
# their own.
highlighted_row() {
  local frame row
  frame=$(capture)
  for row in $(seq 9 19); do
    if [ "$(grid /dev/stdin bg "$row" 14 <<<"$frame")" != 0,0,0 ]; then
      echo "$row"
      return
    fi
  done
  echo none
}

# The viewer's spinner at row 24 column 76 turns one step at every redraw.
spinner=('│' '\' '-' '/')
spinner_now() { text_at 24 76 1; }
spinner_after() { # the spinner character one redraw after $1
  local i
  for i in 0 1 2 3; do
    [ "${spinner[i]}" = "$1" ] && { echo "${spinner[(i + 1) % 4]}"; return; }
  done
  echo "?"
}
spinner_is_not() { [ "$(spinner_now)" != "$1" ]; }
# redraw_key KEY LABEL: a viewer key that redraws; waits until the spinner has turned one step.
redraw_key() {
  local before
  before=$(spinner_now)
  key "$1"
  wait_until 10 spinner_is_not "$before" || fail "$2: no redraw after $1"
  [ "$(spinner_now)" = "$(spinner_after "$before")" ] ||
    fail "$2: spinner went from $before to $(spinner_now)"
}

# burst DIR UNTIL_TEXT [HOLD_MS] [DEADLINE_S]: captures the screen into DIR/NNNN as fast as tmux
# answers until UNTIL_TEXT shows HOLD_MS (500 unless given) after it first showed, so that an
# effect can be read frame by frame afterwards; DIR.times has the time of each capture in ms.
# Fails if the text never comes within the deadline. How many frames it catches depends on the
# machine: checks on a burst look at directions and end states, not at counts.
burst() {
  local dir=$1 marker=$2 hold_ms=${3:-500} deadline=$(($(now_ms) + ${4:-10} * 1000)) n=0 seen_ms=""
  local file
  mkdir -p "$dir"
  while [ "$(now_ms)" -lt "$deadline" ]; do
    file=$dir/$(printf %04d $n)
    capture >"$file"
    now_ms >>"$dir.times"
    n=$((n + 1))
    if sed 's/\x1b\[[0-9;]*m//g' "$file" | grep -qF -- "$marker"; then
      [ -n "$seen_ms" ] || seen_ms=$(now_ms)
      [ $(($(now_ms) - seen_ms)) -lt "$hold_ms" ] || return 0
    fi
  done
  fail "no \"$marker\" within the deadline while capturing into $dir"
}

# non_decreasing LABEL VALUES...: each value at least the one before (a slide or a fade-in).
non_decreasing() {
  local label=$1 previous="" v
  shift
  for v in "$@"; do
    [ -z "$previous" ] || [ "$v" -ge "$previous" ] || fail "$label: $v came after $previous in: $*"
    previous=$v
  done
}
non_increasing() {
  local label=$1 previous="" v
  shift
  for v in "$@"; do
    [ -z "$previous" ] || [ "$v" -le "$previous" ] || fail "$label: $v came after $previous in: $*"
    previous=$v
  done
}
distinct_count() { printf '%s\n' "$@" | sort -u | wc -l; }
# strictly_between LOW HIGH VALUES...: how many of the values lie strictly between LOW and HIGH.
strictly_between() {
  local low=$1 high=$2 v n=0
  shift 2
  for v in "$@"; do [ "$v" -le "$low" ] || [ "$v" -ge "$high" ] || n=$((n + 1)); done
  echo "$n"
}
# expect_dip LABEL TARGET VALUES...: a fade out and back in read from a burst: the values fall
# without a step back to their lowest, which is below TARGET, then rise without a step back and
# end at TARGET. However few frames were caught, one inside the fade shows it happened.
expect_dip() {
  local label=$1 target=$2 lowest v i=0 at=1
  shift 2
  [ "$#" -gt 0 ] || fail "$label: no frames"
  lowest=$1
  for v in "$@"; do
    i=$((i + 1))
    [ "$v" -ge "$lowest" ] || { lowest=$v; at=$i; }
  done
  [ "$lowest" -lt "$target" ] || fail "$label: never darker than $target: $*"
  non_increasing "$label: going down" "${@:1:at}"
  non_decreasing "$label: coming back" "${@:at}"
  [ "${!#}" = "$target" ] || fail "$label: ends at ${!#}, wanted $target: $*"
}
