#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The keyboard buffer: 15 keys typed ahead are all acted on, a longer burst is cut to 15, so a
# held Enter settles within the time of 15 Enters instead of playing every fade it typed.
source "$(dirname "$0")/lib/e2e_tmux.sh"

make_pack() {
  local dir=$scratch/pack i
  mkdir -p "$dir"
  for i in $(seq 1 30); do
    printf 'author%d\r\ntitle %d\r\nkey%d\r\n' "$i" "$i" "$i" >>"$dir/velra01.ndx"
    printf -- '--^^--begin: key%d\r\narticle %d of the pack\r\n--^^--end: key%d\r\n' \
      "$i" "$i" "$i" >>"$dir/velra01.dat"
  done
  echo "$dir"
}

# still_for MS: the screen has not changed for that long. A fade changes it at every step and
# the viewer answers the next Enter at once, so a run of fades never looks still for 1 s.
still_for() {
  local before
  before=$(capture)
  sleep "$(awk "BEGIN { print $1 / 1000 }")"
  [ "$(capture)" = "$before" ]
}
# settle_ms: how long after now the screen stops changing, the final still second not counted.
settle_ms() {
  local started
  started=$(now_ms)
  wait_until 120 still_for 1000 || fail "the screen did not settle"
  echo $(($(now_ms) - started - 1000))
}
highlight_on() { [ "$(highlighted_row)" = "$1" ]; }
# enters N: N Enters in one write, as a held key's repeats come.
enters() {
  local keys
  keys=$(printf '\r%.0s' $(seq 1 "$1"))
  t send-keys -t "$session" -l "$keys"
}

start_shell "$(make_pack)"
run_velra

# Bursts of up to 15 menu moves, each acted on in full: a lost "2" or "8" leaves the
# highlight elsewhere. "2" is down, "8" is up; the list shows 11 rows and then scrolls.
burst_keys=(222222222222222 888888888888888 2222222222 22222288888 222)
# Entry after each burst, then its screen row (the list starts at row 9; row 19 is the last).
entries=(16 1 11 12 15)
rows=(19 9 19 14 17)
for i in "${!burst_keys[@]}"; do
  t send-keys -t "$session" -l "${burst_keys[i]}"
  wait_until 10 highlight_on "${rows[i]}" ||
    fail "after \"${burst_keys[i]}\": highlight on row $(highlighted_row), wanted ${rows[i]}"
  wait_until 10 still_for 300 || fail "the menu did not come to rest"
  [ "$(highlighted_row)" = "${rows[i]}" ] || fail "after \"${burst_keys[i]}\": highlight moved on"
done
key Enter
wait_for_text "article ${entries[-1]} of the pack"
ok "bursts of up to 15 keys all acted on: entry ${entries[-1]} opened"
key Enter
wait_for_text "[f1/help]"
wait_until 10 still_for 500 || fail "the menu did not come to rest"

# 15 Enters: an odd number, so it ends in the viewer.
enters 15
fifteen_ms=$(settle_ms)
shows "article ${entries[-1]} of the pack" || fail "15 Enters did not end in the viewer"
key Enter
wait_for_text "[f1/help]"
wait_until 10 still_for 500 || fail "the menu did not come to rest"

# 40 Enters: all of them would end in the menu after 20 articles opened and left; the buffer
# keeps 15 (16 when the burst is split between two reads of the terminal).
enters 40
forty_ms=$(settle_ms)
echo "     15 Enters settled in ${fifteen_ms} ms, 40 Enters in ${forty_ms} ms"
# One article opened and left more than 15 is one read split in two; 25 more were never kept.
[ "$forty_ms" -le $((fifteen_ms * 13 / 10 + 1000)) ] ||
  fail "40 Enters took ${forty_ms} ms against ${fifteen_ms} ms for 15"
ok "a burst of 40 Enters settles within the time of 15"

# 15 kept Enters end in the viewer, 16 in the menu.
if shows "viewing:"; then
  key Escape
  wait_for_text "[f1/help]"
fi
key Escape
expect_terminal_restored "Esc after the bursts" 0
