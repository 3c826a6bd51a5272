#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Peak resident memory of velra while it shows the longest article of the shipped pack, side
# by side with less on the same data file, both in an 80x25 tmux pane. Prints both in KiB.
# Usage: tests/robust/peak_memory_vs_less.sh VELRA [PACK]   (VELRA: a Release build)
source "$(dirname "$0")/../e2e/lib/e2e_tmux.sh"
pack=$(realpath "${2:-$pack}")

peak_kib() { awk '/^VmHWM:/ {print $2}' "/proc/$1/status"; }
rss_kib() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }

# The longest article and its place in the index.
read -r lines key < <(tr -d '\r' <"$pack/velra01.dat" |
  awk '/^--\^\^--begin: /{k=$2; n=0; next} /^--\^\^--end: /{print n, k; next} {n++}' |
  sort -n | tail -1)
entry=$(tr -d '\r' <"$pack/velra01.ndx" | awk -v k="$key" 'NR % 3 == 0 && $0 == k {print NR / 3}')

start_shell "$pack"
run_velra
for _ in $(seq 2 "$entry"); do key Down; done
key Enter
wait_for_text "/ $lines"
key End
wait_for_text "$lines / $lines"
velra_peak=$(peak_kib "$velra_pid")
velra_rss=$(rss_kib "$velra_pid")
key Escape
wait_for_text "[f1/help]"
key Escape
expect_terminal_restored "velra" 0

t send-keys -t "$session" "sh -c 'echo \$\$ > $scratch/less.pid; exec less velra01.dat'" Enter
wait_until 10 test -s "$scratch/less.pid" || fail "less did not start"
less_pid=$(cat "$scratch/less.pid")
# The data file's code page 437 bytes make less ask whether to show a binary file.
wait_for_text "binary file"
t send-keys -t "$session" y
t send-keys -t "$session" -l "/end: $key"
t send-keys -t "$session" Enter
wait_for_text "end: $key"
t send-keys -t "$session" G
wait_for_text "(END)"
less_peak=$(peak_kib "$less_pid")
less_rss=$(rss_kib "$less_pid")
t send-keys -t "$session" q

echo "article \"$key\": $lines lines, entry $entry; data file $(stat -c %s "$pack/velra01.dat") bytes"
echo "velra peak resident ${velra_peak} KiB (now ${velra_rss} KiB)"
echo "less  peak resident ${less_peak} KiB (now ${less_rss} KiB)"
