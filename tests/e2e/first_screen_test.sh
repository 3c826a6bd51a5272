# The menu's first screen as a person sees it in an 80x25 terminal.
source "$(dirname "$0")/e2e_lib.sh"
start_velra
wait_for_text "by Ann Author"
wait_until '[ "$(t display -p -t velra "#{alternate_on}")" = 1 ]' "the alternate screen"

[ "$(row_part 2 1 9)" = "[f1/help]" ] || fail "help tag at row 2, column 1"
[ "$(row_part 2 71 10)" = "[f2/notes]" ] || fail "notes tag at row 2, column 71"
pass "tags"

titles=("Welcome to the pack" "Colours of the night" "A long road home" "Notes on the modem"
  "The last BBS" "Pipe codes explained" "Sunset over the city" "Letters from nowhere"
  "A quiet evening" "The art of ANSI" "Dial-up memories")
for i in "${!titles[@]}"; do
  row=$((i + 9))
  got=$(row_part $row 13 42)
  [ "$got" = "${titles[$i]}" ] || fail "title $((i + 1)) on row $row from column 13: got '$got'"
done
pass "titles on rows 9-19 from column 13"

# tmux-256color without COLORTERM: 256 colours. Green 00AA00 is 34, light green 55FF55 is 83,
# yellow FFFF55 is 227.
read -r ch fg bg <<<"$(cell 9 13)"
[ "$ch $fg $bg" = "W 0,175,0 95,255,95" ] || fail "highlighted first title green on light green: got '$ch $fg $bg'"
pass "highlight in green on light green"

read -r ch fg bg <<<"$(cell 11 71)"
[ "$ch $fg" = "█ 255,255,95" ] || fail "thumb at column 71 row 11 in yellow: got '$ch $fg'"
pass "thumb"

author="by Ann Author"
start=$((41 - ${#author} / 2))
[ "$(row_part 22 "$start" ${#author})" = "$author" ] || fail "author line centred on row 22: '$(row_text 22)'"
pass "author line centred"

t send-keys -t velra Escape
wait_for_exit
[ "$(exit_status)" = 0 ] || fail "Esc: exit status $(exit_status)"
pass "Esc ends with 0"
# The exit show's last screen stays on the main screen, above where the shell goes on.
[ "$(t display -p -t velra '#{alternate_on}')" = 0 ] || fail "main screen after the exit show"
all_text | grep -q "Viewer credits:" || fail "the credits stay visible"
pass "last screen left on the main screen"
