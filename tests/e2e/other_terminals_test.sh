# Keys as other terminals send them reach the program, and a locale without UTF-8 gets ASCII.
source "$(dirname "$0")/e2e_lib.sh"
start_velra
wait_for_text "by Ann Author"
# The Linux console's F1 opens help; the key that closes it is used up by the page.
t send-keys -t velra -H 1b 5b 5b 41
wait_for_text "using the main interface is simple"
pass "Linux console F1 opens help"
t send-keys -t velra -H 71
wait_for_text "[f2/notes]"
# Down as xterm sends it, then in application cursor mode.
t send-keys -t velra -H 1b 5b 42
wait_for_text "by Bo Writer"
t send-keys -t velra -H 1b 4f 42
wait_for_text "by Cy Scribe"
pass "application-cursor Down"
t send-keys -t velra Escape
wait_for_exit
[ "$(exit_status)" = 0 ] || fail "exit status $(exit_status)"
t kill-server

# Without UTF-8 every glyph is plain ASCII; the tags still read the same.
t -f /dev/null new-session -d -x 80 -y 25 -e LANG=C -e LC_ALL=C -c "$PACK" -s velra \
  "$VELRA; echo \$? >$SCRATCH/status" \; set-option -t velra remain-on-exit on
wait_for_text "by Ann Author"
[ "$(row_part 2 1 9)" = "[f1/help]" ] || fail "tags in ASCII"
screen | LC_ALL=C grep -q '[^ -~]' && fail "a byte outside printable ASCII on the screen"
screen | grep -q '#' || fail "blocks drawn as #"
pass "ASCII glyphs in the C locale"
t send-keys -t velra Escape
wait_for_exit
