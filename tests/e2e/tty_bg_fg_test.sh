# Stopped with Ctrl-Z, run on with bg, then brought back with fg: velra keeps its hands off the
# tty while in the background and takes it back, screen and keys, once it is in front again.
source "$(dirname "$0")/e2e_lib.sh"
start_pane "bash --norc --noprofile -i"
t send-keys -t velra "PS1='$ '; cd $PACK; $VELRA; echo status=\$?" Enter
wait_for_text "by Ann Author"
# velra of this pane only: other tests may be running theirs.
pid=$(pgrep -P "$(t display -p -t velra '#{pane_pid}')" -x velra)
[ -n "$pid" ] || fail "velra's process"
t send-keys -t velra C-z
wait_for_text "Stopped"
t send-keys -t velra "bg" Enter
wait_until '[ "$(ps -o stat= -p "$pid" | cut -c1)" != T ]' "velra running in the background"
[ "$(t display -p -t velra '#{alternate_on}')" = 0 ] || fail "main screen while in the background"
pass "bg: running, terminal left to the shell"
t send-keys -t velra "fg" Enter
wait_until '[ "$(t display -p -t velra "#{alternate_on}")" = 1 ]' "the alternate screen after fg"
wait_for_text "[f2/notes]"
t send-keys -t velra Down
wait_for_text "by Bo Writer"
pass "fg after bg: screen back, keys work"
# A stop sent from outside while in the background is acted on there, not saved up for fg.
t send-keys -t velra C-z
wait_until '[ "$(ps -o stat= -p "$pid" | cut -c1)" = T ]' "velra stopped again"
t send-keys -t velra "bg" Enter
wait_until '[ "$(ps -o stat= -p "$pid" | cut -c1)" != T ]' "velra running in the background again"
kill -TSTP "$pid"
wait_until '[ "$(ps -o stat= -p "$pid" | cut -c1)" = T ]' "velra stopped by kill -TSTP in the background"
t send-keys -t velra "fg" Enter
wait_until '[ "$(t display -p -t velra "#{alternate_on}")" = 1 ]' "the alternate screen after the last fg"
t send-keys -t velra Up
wait_for_text "by Ann Author"
pass "kill -TSTP in the background: stopped there; fg brings it back"
