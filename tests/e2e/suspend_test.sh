# Ctrl-Z stops velra the way the shell expects, with the terminal given back; fg brings the
# screen back. SIGTERM restores the terminal too.
source "$(dirname "$0")/e2e_lib.sh"
start_pane "bash --norc --noprofile -i"
t send-keys -t velra "PS1='$ '; cd $PACK; $VELRA; echo status=\$?" Enter
wait_for_text "by Ann Author"
t send-keys -t velra C-z
wait_for_text "Stopped"
[ "$(t display -p -t velra '#{alternate_on}')" = 0 ] || fail "main screen while stopped"
t send-keys -t velra "clear; stty -a | grep -o -- '-\\?icanon'" Enter
wait_for_line '^-?icanon$'
screen | grep -qx "icanon" || fail "canonical mode while stopped"
pass "Ctrl-Z: stopped, terminal normal"
t send-keys -t velra "fg" Enter
wait_for_text "[f2/notes]"
wait_until '[ "$(t display -p -t velra "#{alternate_on}")" = 1 ]' "the alternate screen after fg"
t send-keys -t velra Down
wait_for_text "by Bo Writer"
pass "fg: screen back, keys work"
# velra of this pane only: other tests may be running theirs.
pid=$(pgrep -P "$(t display -p -t velra '#{pane_pid}')" -x velra)
[ -n "$pid" ] || fail "velra's process"
kill -TERM "$pid"
# After a stop and fg the shell no longer runs the rest of the line; it reports the signal.
wait_for_line "^Terminated"
[ "$(t display -p -t velra '#{alternate_on}')" = 0 ] || fail "main screen after SIGTERM"
[ "$(t display -p -t velra '#{cursor_flag}')" = 1 ] || fail "cursor visible after SIGTERM"
t send-keys -t velra "clear; stty -a | tr ' ;' '\\n\\n' | grep -x -- '-\\?echo'" Enter
wait_for_line '^-?echo$'
screen | grep -qx "echo" || fail "echo back on after SIGTERM"
pass "SIGTERM: died by the signal, terminal restored"
