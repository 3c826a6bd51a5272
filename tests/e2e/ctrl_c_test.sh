# Ctrl-C is Ctrl-Break: exit code 255, and the terminal is back in its normal modes after.
source "$(dirname "$0")/e2e_lib.sh"
start_pane "bash --norc --noprofile"
t send-keys -t velra "PS1='$ '; $VELRA; echo status=\$?" Enter
wait_for_text "by Ann Author"
t send-keys -t velra C-c
# The shell gets its own screen back, with "^C" on a line of its own.
wait_for_line 'status=[0-9]+'
all_text | grep -q "^status=255" || fail "Ctrl-C: exit status 255"
all_text | grep -q "^\^C" || fail "^C written at the console's cursor"
pass "Ctrl-C ends with 255"
[ "$(t display -p -t velra '#{alternate_on}')" = 0 ] || fail "back on the main screen"
[ "$(t display -p -t velra '#{cursor_flag}')" = 1 ] || fail "cursor visible"
pass "main screen, cursor visible"
t send-keys -t velra "clear; stty -a | tr ' ;' '\n\n' | grep -E '^-?(echo|icanon|isig|opost|icrnl)\$' | tr '\n' ' '; echo" Enter
wait_for_line '^[-a-z ]*icanon[-a-z ]*$'
modes=$(screen | grep -E '^[-a-z ]*icanon[-a-z ]*$' | tail -1)
for mode in echo icanon isig opost icrnl; do
  echo " $modes " | grep -q " $mode " || fail "stty shows $mode on: '$modes'"
done
pass "echo, icanon, isig, opost and icrnl back on"

# Ctrl-\ is the way out that always works, also with 255.
t clear-history -t velra
t send-keys -t velra "clear; $VELRA; echo quit=\$?" Enter
wait_until '[ "$(t display -p -t velra "#{alternate_on}")" = 1 ] && screen | grep -q "by Ann Author"' "velra again"
t send-keys -t velra 'C-\'
wait_for_line 'quit=[0-9]+'
all_text | grep -q "quit=255" || fail "Ctrl-\\: exit status 255"
pass "Ctrl-\\ ends with 255"
