#!/usr/bin/env bash
# Peak resident memory of velra while it shows the longest article of the shipped pack, side
# by side with less on the same data file, both in an 80x25 tmux pane. Prints both in KiB.
# Usage: tests/robust/peak_memory_vs_less.sh VELRA [PACK]   (VELRA: a Release build)
set -euo pipefail
velra=$(realpath "$1")
pack=$(realpath "${2:-$(dirname "$0")/../../pack}")
socket="velra-memory-$$"
trap 'tmux -L "$socket" kill-server 2>/dev/null || true' EXIT
t() { tmux -L "$socket" "$@"; }

wait_until() {
  local deadline=$(( $(date +%s%N) + $1 * 1000000000 ))
  shift
  until "$@"; do
    [ "$(date +%s%N)" -lt "$deadline" ] || { echo "timed out: $*" >&2; exit 1; }
    sleep 0.03
  done
}
shows() { t capture-pane -p -t "$1" 2>/dev/null | grep -qF -- "$2"; }
peak_kib() { awk '/^VmHWM:/ {print $2}' "/proc/$1/status"; }
rss_kib() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }

# The longest article and its place in the index.
read -r lines key < <(tr -d '\r' <"$pack/velra01.dat" |
  awk '/^--\^\^--begin: /{k=$2; n=0; next} /^--\^\^--end: /{print n, k; next} {n++}' |
  sort -n | tail -1)
entry=$(tr -d '\r' <"$pack/velra01.ndx" | awk -v k="$key" 'NR % 3 == 0 && $0 == k {print NR / 3}')

t -f /dev/null new-session -d -s velra -x 80 -y 25 -c "$pack" -e LANG=C.UTF-8 "$velra"
wait_until 20 shows velra "[f1/help]"
velra_pid=$(t display-message -p -t velra '#{pane_pid}')
for _ in $(seq 2 "$entry"); do t send-keys -t velra Down; done
t send-keys -t velra Enter
wait_until 10 shows velra "/ $lines"
t send-keys -t velra End
wait_until 10 shows velra "$lines / $lines"
velra_peak=$(peak_kib "$velra_pid")
velra_rss=$(rss_kib "$velra_pid")

t new-session -d -s less -x 80 -y 25 -c "$pack" -e LANG=C.UTF-8 "less velra01.dat"
less_pid=$(t display-message -p -t less '#{pane_pid}')
# The data file's code page 437 bytes make less ask whether to show a binary file.
wait_until 10 shows less "binary file"
t send-keys -t less y
t send-keys -t less -l "/end: $key"
t send-keys -t less Enter
wait_until 10 shows less "end: $key"
t send-keys -t less G
wait_until 10 shows less "(END)"
less_peak=$(peak_kib "$less_pid")
less_rss=$(rss_kib "$less_pid")

echo "article \"$key\": $lines lines, entry $entry; data file $(stat -c %s "$pack/velra01.dat") bytes"
echo "velra peak resident ${velra_peak} KiB (now ${velra_rss} KiB)"
echo "less  peak resident ${less_peak} KiB (now ${less_rss} KiB)"
