# Sourced by the robust end-to-end scripts: velra in an interactive shell in an isolated tmux
# server at 80x25, with polling helpers that always have a deadline. Owns its server and its
# scratch folder; both are removed on exit.
set -euo pipefail

velra=$(realpath "$1")
socket="velra-robust-$$"
scratch=$(mktemp -d)
session=s

harness_cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -rf "$scratch"
}
trap harness_cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "--- screen ---" >&2
  tmux -L "$socket" capture-pane -p -t "$session" 2>/dev/null >&2 || true
  exit 1
}

t() { tmux -L "$socket" "$@"; }
screen_text() { t capture-pane -p -t "$session"; }
pane_flag() { t display-message -p -t "$session" "#{$1}"; }

# wait_until DEADLINE_S COMMAND...: polls every 30 ms until COMMAND succeeds.
wait_until() {
  local deadline=$(( $(date +%s%N) + $1 * 1000000000 ))
  shift
  until "$@"; do
    [ "$(date +%s%N)" -lt "$deadline" ] || return 1
    sleep 0.03
  done
}
shows() { screen_text | grep -qF -- "$1"; }
wait_for_text() { wait_until "${2:-10}" shows "$1" || fail "no \"$1\" on screen"; }
screen_differs_from() { [ "$(t capture-pane -p -e -t "$session")" != "$1" ]; }

# A pack of `entries` articles; article i starts with the line "article i of the pack".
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

# Starts the server with an interactive shell in `dir`, and records the tty's modes. The
# shell is dash: it has job control but no line editor, so unlike bash it never puts the
# tty's modes back itself after a program dies of a signal, and what velra left shows.
start_shell() {
  local dir=$1
  t -f /dev/null new-session -d -s "$session" -x 80 -y 25 -c "$dir" \
    -e LANG=C.UTF-8 -e ENV=/dev/null "dash -i"
  t set-option -t "$session" remain-on-exit on
  t send-keys -t "$session" "PS1='[\$?]\$ '; stty -g > '$scratch/modes.before'; echo shell-ready" Enter
  wait_until 10 test -s "$scratch/modes.before" || fail "the shell did not start"
  wait_for_text shell-ready
  t send-keys -t "$session" clear Enter
}

# Starts velra in the foreground of the shell, in `dir` if given; its pid lands in $velra_pid.
# velra is the shell's own child, so job control (Ctrl-Z, fg) works as for any program; its
# exit status shows in the next prompt, "[status]$", since an interactive shell may drop the
# rest of a command line whose program died of SIGINT.
start_velra() {
  rm -f "$scratch/pid"
  [ -n "${1:-}" ] && t send-keys -t "$session" "cd '$1'" Enter
  t send-keys -t "$session" "sh -c 'echo \$\$ > $scratch/pid; exec $velra'" Enter
  wait_until 10 test -s "$scratch/pid" || fail "velra did not start"
  velra_pid=$(cat "$scratch/pid")
}
# As start_velra, then waits for the menu: it is up once its help tag shows.
run_velra() {
  start_velra "$@"
  wait_for_text "[f1/help]" "${velra_start_s:-20}"
}

velra_gone() { ! kill -0 "$velra_pid" 2>/dev/null; }
# The cursor's line starts with the prompt. After a run-time error the last screen stays in
# place the way DOS left it, so the rest of that line and those below can still show it.
cursor_line() { screen_text | sed -n "$(($(pane_flag cursor_y) + 1))p"; }
back_at_prompt() { velra_gone && cursor_line | grep -qE '^\[[0-9]+\]\$( |$)'; }
velra_exit_status() { cursor_line | sed 's/^\[\([0-9]*\)\]\$.*/\1/'; }

# After velra has ended: the shell's line comes back, and the tty is in the modes it had
# before, the alternate screen is off, the cursor is shown and autowrap is back on. A third
# argument is text that must be on the screen then, such as the run-time error.
expect_terminal_restored() {
  local label=$1 expected_status=$2 message=${3:-}
  wait_until 20 back_at_prompt || fail "$label: velra did not end, or the prompt did not come back at the start of a line"
  [ -z "$message" ] || shows "$message" || fail "$label: no \"$message\" after the exit"
  local status
  status=$(velra_exit_status)
  [ "$status" = "$expected_status" ] || fail "$label: exit status $status, wanted $expected_status"
  rm -f "$scratch/modes.after"
  t send-keys -t "$session" "stty -g > '$scratch/modes.after'" Enter
  wait_until 10 test -s "$scratch/modes.after" || fail "$label: the shell did not answer"
  cmp -s "$scratch/modes.before" "$scratch/modes.after" ||
    fail "$label: tty modes $(cat "$scratch/modes.after"), wanted $(cat "$scratch/modes.before")"
  [ "$(pane_flag alternate_on)" = 0 ] || fail "$label: still on the alternate screen"
  [ "$(pane_flag cursor_flag)" = 1 ] || fail "$label: cursor hidden"
  [ "$(pane_flag wrap_flag)" = 1 ] || fail "$label: autowrap left off"
  [ "$(pane_flag mouse_any_flag)" = 0 ] || fail "$label: mouse reporting left on"
  t send-keys -t "$session" clear Enter
  screen_cleared() { [ "$(screen_text | sed '/^$/d')" = "[0]\$" ]; }
  wait_until 5 screen_cleared || fail "$label: screen not cleared"
  echo "ok   $label"
}
