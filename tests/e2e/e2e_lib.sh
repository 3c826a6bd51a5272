# Shared by the end-to-end scripts: an isolated tmux server with one 80x25 pane, polling helpers
# with deadlines, and clean-up on exit. Source it, then call start_velra.
set -u

VELRA=${1:?usage: $0 path/to/velra}
VELRA=$(cd "$(dirname "$VELRA")" && pwd)/$(basename "$VELRA")
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
PACK=${VELRA_FIXTURES:-$HERE/../fixtures}/e2e
DEADLINE_S=${VELRA_E2E_DEADLINE_S:-10}

if ! command -v tmux >/dev/null 2>&1; then
  echo "FAIL: tmux is not installed; the end-to-end tests need it" >&2
  exit 1
fi
if ! command -v python3 >/dev/null 2>&1; then
  echo "FAIL: python3 is not installed; the end-to-end tests read screens with it" >&2
  exit 1
fi

SOCKET=velra-$$
SCRATCH=$(mktemp -d)
cleanup() {
  tmux -L "$SOCKET" kill-server >/dev/null 2>&1
  rm -rf "$SCRATCH"
}
trap cleanup EXIT

t() { tmux -L "$SOCKET" "$@"; }

fail() {
  echo "FAIL: $*" >&2
  echo "--- exit status: $(exit_status)" >&2
  echo "--- screen:" >&2
  t capture-pane -p -S - -t velra >&2 2>/dev/null
  exit 1
}
pass() { echo "ok: $*"; }

# Starts a shell command in a fresh 80x25 pane, in the given folder (the pack by default).
start_pane() {
  local command=$1 folder=${2:-$PACK}
  t -f /dev/null new-session -d -x 80 -y 25 -e LANG=C.UTF-8 -c "$folder" -s velra "$command" \; \
    set-option -t velra remain-on-exit on
}
# The pane's shell reaps velra and keeps its status: a tmux server started under ctest may
# inherit SIGCHLD blocked and never collect it itself.
start_velra() { start_pane "$VELRA; echo \$? >$SCRATCH/status" "$@"; }

export LC_ALL=C.UTF-8
screen() { t capture-pane -p -t velra; }
# Everything, history included: a dead pane's screen has moved there.
all_text() { t capture-pane -p -S - -t velra; }
# row_part ROW COLUMN LENGTH: characters (not bytes) of a row, trailing blanks dropped.
row_part() {
  local line
  line=$(row_text "$1")
  line=${line:$(($2 - 1)):$3}
  echo "${line%"${line##*[! ]}"}"
}
screen_colours() { t capture-pane -p -e -N -t velra; }
row_text() { screen | sed -n "${1}p"; }
# cell ROW COLUMN: "char fg bg" as seen in the coloured capture, colours as "r,g,b".
cell() {
  local capture grid="$HERE/lib/e2e_grid.py"
  capture=$(mktemp)
  screen_colours >"$capture"
  echo "$(python3 "$grid" "$capture" text "$1" "$2" 1)" \
    "$(python3 "$grid" "$capture" fg "$1" "$2")" "$(python3 "$grid" "$capture" bg "$1" "$2")"
  rm -f "$capture"
}

# Polls until the shell test in $1 succeeds, or fails with $2 after the deadline.
wait_until() {
  local condition=$1 what=$2 deadline=${3:-$DEADLINE_S}
  local end=$((SECONDS + deadline))
  while ! eval "$condition"; do
    if ((SECONDS >= end)); then fail "timed out waiting for $what"; fi
    sleep 0.05
  done
}
wait_for_text() { wait_until "all_text | grep -qF -- \"$1\"" "\"$1\" on the screen"; }
wait_for_line() { wait_until "all_text | grep -qE -- '$1'" "a line matching $1"; }
# The exit show alone takes some five seconds.
wait_for_exit() { wait_until '[ -n "$(exit_status)" ]' "velra to exit" $((DEADLINE_S * 3)); }
# The exit code (128 + N when velra died by signal N).
exit_status() { cat "$SCRATCH/status" 2>/dev/null; }
