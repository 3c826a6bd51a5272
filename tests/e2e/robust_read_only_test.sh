#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# velra on a read-only copy of the shipped pack, run as an unprivileged user when the test
# is root so the permissions really bind: a whole session works, and afterwards the folder
# and its files are byte for byte and timestamp for timestamp as they were.
source "$(dirname "$0")/lib/e2e_tmux.sh"

pack_source=${VELRA_PACK:?VELRA_PACK names the shipped pack}
pack="$scratch/read-only-pack"
mkdir -p "$pack"
cp "$pack_source"/velra01.ndx "$pack_source"/velra01.dat "$pack"/
chmod 444 "$pack"/velra01.*
chmod 555 "$pack"
chmod 755 "$scratch"

snapshot() {
  (cd "$pack" && stat -c '%n %s %y %z %a' . velra01.* && sha256sum velra01.* && ls -a)
}
before=$(snapshot)

start_shell "$pack"
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
  # setpriv execs velra, so the pid the shell wrote before is still velra's.
  velra="setpriv --reuid=65534 --regid=65534 --clear-groups $velra"
  echo "note: running velra as uid 65534"
fi
run_velra
t send-keys -t "$session" Enter
wait_for_text "/ "
t send-keys -t "$session" PageDown End Tab
t send-keys -t "$session" Escape
wait_for_text "[f1/help]"
t send-keys -t "$session" Down Enter
wait_for_text "/ "
t send-keys -t "$session" Escape
wait_for_text "[f1/help]"
t send-keys -t "$session" F1
t send-keys -t "$session" x
t send-keys -t "$session" Escape
expect_terminal_restored "a whole session on the read-only pack" 0

after=$(snapshot)
[ "$before" = "$after" ] || fail "the pack changed: $(diff <(echo "$before") <(echo "$after"))"
echo "ok   the pack is unchanged: $(echo "$after" | sed -n 2,3p | cut -d' ' -f1-3 | tr '\n' ' ')"
