# shellcheck shell=bash
# Sourced by the viewer and effects end-to-end scripts: velra run from an interactive shell in
# an isolated tmux server at 80x25 in 24-bit colour, keys sent with send-keys, the screen read
# back as a grid of coloured cells. Owns its server and scratch folder; both go on exit.
set -euo pipefail

velra=$(realpath "$1")
e2e_lib=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
pack=${VELRA_PACK:-$e2e_lib/../../../pack}
socket="velra-e2e-$$"
session=s
scratch=$(mktemp -d)

e2e_cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -rf "$scratch"
}
trap e2e_cleanup EXIT

t() { tmux -L "$socket" "$@"; }
grid() { python3 "$e2e_lib/e2e_grid.py" "$@"; }
# The visible screen with its colours, trailing blanks kept.
capture() { t capture-pane -p -e -N -t "$session"; }
screen_text() { t capture-pane -p -t "$session"; }
pane_flag() { t display-message -p -t "$session" "#{$1}"; }

fail() {
  echo "FAIL: $*" >&2
  echo "--- screen ---" >&2
  screen_text >&2 2>/dev/null || true
  exit 1
}
ok() { echo "ok   $*"; }

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# wait_until DEADLINE_S COMMAND...: polls every 25 ms until COMMAND succeeds.
wait_until() {
  local deadline=$(($(now_ms) + $1 * 1000))
  shift
  until "$@"; do
    [ "$(now_ms)" -lt "$deadline" ] || return 1
    sleep 0.025
  done
}
shows() { screen_text | grep -qF -- "$1"; }
wait_for_text() { wait_until "${2:-10}" shows "$1" || fail "no \"$1\" on screen"; }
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
# wait_for_text_at TEXT ROW COL: the text appears at that place within 10 s.
wait_for_text_at() {
  wait_until 10 text_is "$1" "$2" "$3" ||
    fail "wanted \"$1\" at row $2 column $3, found \"$(text_at "$2" "$3" "${#1}")\""
}

# Starts the server with an interactive shell in `dir` (the shipped pack unless given) and
# records the tty's modes for the check after velra has ended. The pane has 24-bit colour
# unless e2e_colorterm says otherwise.
start_shell() {
  local dir=${1:-$pack}
  local -a env=(-e LANG=C.UTF-8 -e COLORTERM="${e2e_colorterm-truecolor}" -e HISTFILE=/dev/null)
  t -f /dev/null new-session -d -s "$session" -x "${e2e_columns:-80}" -y "${e2e_rows:-25}" \
    -c "$dir" "${env[@]}" "bash --norc --noprofile -i"
  t set-option -t "$session" remain-on-exit on
  t send-keys -t "$session" "stty -g > '$scratch/modes.before'; clear; echo shell-ready" Enter
  wait_until 10 test -s "$scratch/modes.before" || fail "the shell did not start"
  wait_for_text shell-ready
}

# Runs velra in the foreground of the shell and waits for the menu (its help tag shows once
# the intro is over). The shell prints velra's exit status after it. e2e_term, if set, is the
# TERM velra runs with.
run_velra() {
  local term=${e2e_term:+TERM=$e2e_term }
  t send-keys -t "$session" "clear; $term$velra; echo velra-exit=\$?" Enter
  wait_for_text "[f1/help]" 20
  wait_until 10 pane_is alternate_on 1 || fail "velra is not on the alternate screen"
}
pane_is() { [ "$(pane_flag "$1")" = "$2" ]; }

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

velra_exit_status() { screen_text | sed -n 's/.*velra-exit=\([0-9]*\).*/\1/p' | tail -1; }

# After velra has ended: the shell is back, the tty has the modes it had before, the alternate
# screen is off and the cursor shows.
expect_terminal_restored() {
  local label=$1 expected_status=$2 status
  wait_for_text "velra-exit=" 15
  status=$(velra_exit_status)
  [ "$status" = "$expected_status" ] || fail "$label: exit status $status, wanted $expected_status"
  rm -f "$scratch/modes.after" "$scratch/stty.after"
  t send-keys -t "$session" "stty -g > '$scratch/modes.after'; stty -a > '$scratch/stty.after'" Enter
  wait_until 10 test -s "$scratch/stty.after" || fail "$label: the shell did not answer"
  cmp -s "$scratch/modes.before" "$scratch/modes.after" ||
    fail "$label: tty modes $(cat "$scratch/modes.after"), wanted $(cat "$scratch/modes.before")"
  grep -qw -- icanon "$scratch/stty.after" || fail "$label: icanon left off"
  grep -qw -- echo "$scratch/stty.after" || fail "$label: echo left off"
  pane_is alternate_on 0 || fail "$label: still on the alternate screen"
  pane_is cursor_flag 1 || fail "$label: cursor hidden"
  ok "$label: exit status $status, tty modes and cursor restored"
}

# burst DIR UNTIL_TEXT [HOLD_MS] [DEADLINE_S]: captures the screen into DIR/NNNN as fast as tmux
# answers until UNTIL_TEXT shows HOLD_MS (500 unless given) after it first showed, so that an effect
# can be read frame by frame afterwards; DIR.times has the time of each capture in ms. Fails if the text never comes within the deadline.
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

# increasing LABEL VALUES...: each value at least the one before (a slide or a fade-in).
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
