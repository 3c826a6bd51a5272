#!/usr/bin/env bash
# velra in a real terminal emulator: Debian's xterm under Xvfb, keys typed through XTEST, the
# window photographed with xwd. Once with xterm answering the colour query (palette mode) and
# once with colour operations turned off (cell mode): the menu's highlight moving, the help
# page sliding in, the fade into an article passing through darker colours and coming back,
# the viewer's status line, and the exit show's credits left above the prompt, at the exact
# VGA colours.
#   xterm_test.sh PATH/TO/velra   (VELRA_PACK: the pack folder)
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
pack="${VELRA_PACK:?}"
scratch=$(mktemp -d)
xvfb_pid=
xterm_pid=

cleanup() {
  if [ -n "$xterm_pid" ]; then kill "$xterm_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
ok() { echo "ok   $*"; }

for tool in Xvfb xterm xdotool xwd script python3; do
  command -v "$tool" >/dev/null || fail "$tool is missing: run scripts/install-deps --tests"
done

# shellcheck source=../e2e/lib/e2e_xvfb.sh
source "$here/../e2e/lib/e2e_xvfb.sh"
start_xvfb 1280x1024

colours() { python3 "$here/xwd_colours.py" "$@"; }
window=
shot() { xwd -id "$window" -silent >"$1"; }
# band R G B: "count top bottom" of that exact colour in a fresh photograph.
band() {
  shot "$scratch/now.xwd"
  colours band "$scratch/now.xwd" "$@"
}
count_of() { band "$@" | cut -d' ' -f1; }
# peak_of R G B: the pixel row with most of that colour: the highlight is the widest bar.
peak_of() {
  shot "$scratch/now.xwd"
  colours peak "$scratch/now.xwd" "$@"
}
mean_now() {
  shot "$scratch/now.xwd"
  python3 "$here/../e2e_window/xwd_image.py" mean "$scratch/now.xwd"
}
key() { xdotool key "$@"; }

# run_in_xterm MODE COLOUR_OPS: one whole session, from the intro to the exit show.
run_in_xterm() {
  local mode=$1 colour_ops=$2
  rm -f "$scratch/status" "$scratch/typescript"
  # script(1) keeps what velra wrote, to tell which mode it chose; the window stays open after
  # velra ends so the credits above the prompt can be photographed.
  # xterm sets TERM for its child itself: the 24-bit colours are asked for inside it.
  (cd "$pack" && exec env -u TMUX -u STY LANG=C.UTF-8 \
    xterm -hold -xrm "XTerm*allowColorOps: $colour_ops" -xrm 'XTerm*cursorBlink: false' -u8 \
    -fn fixed -geometry 80x25 -T "velra-xterm-$mode" \
    -e env TERM=xterm-256color COLORTERM=truecolor \
    script -q -f -e -c "$program" "$scratch/typescript") >/dev/null 2>&1 &
  xterm_pid=$!
  find_window() {
    window=$(xdotool search --onlyvisible --name "^velra-xterm-$mode\$" 2>/dev/null | head -1) &&
      [ -n "$window" ]
  }
  wait_until 20 find_window || fail "$mode: no xterm window appeared"
  xdotool windowfocus --sync "$window" 2>/dev/null || true

  # The menu: its highlight is the bright green background 55FF55.
  key space
  menu_shown() { [ "$(count_of 85 255 85)" -gt 500 ]; }
  wait_until 30 menu_shown || fail "$mode: the menu's green highlight (55FF55) never showed"
  sleep 0.5
  local first_top
  first_top=$(peak_of 85 255 85)
  key Down
  moved_down() { [ "$(peak_of 85 255 85)" -gt "$first_top" ]; }
  wait_until 10 moved_down || fail "$mode: Down did not move the highlight down"
  key Up
  back_up() { [ "$(peak_of 85 255 85)" = "$first_top" ]; }
  wait_until 10 back_up || fail "$mode: Up did not bring the highlight back"
  ok "$mode: the menu's highlight at exactly 55FF55 follows Down and Up"

  # F1: the help page (cyan 00AAAA text, none of it in the menu) slides up over the menu from
  # the bottom: the highest row of its text moves up, and it ends whole.
  key F1
  local highest=() b
  until=$((SECONDS + 3))
  while [ "$SECONDS" -lt "$until" ]; do
    b=$(band 0 170 170)
    [ "${b%% *}" -gt 0 ] && highest+=("$(cut -d' ' -f2 <<<"$b")")
  done
  [ "${#highest[@]}" -gt 0 ] || fail "$mode: F1 showed no help page (no 00AAAA text)"
  [ "${highest[0]}" -gt "${highest[-1]}" ] ||
    fail "$mode: the help page did not slide up (highest text rows ${highest[*]})"
  [ "$(count_of 0 170 170)" -gt 3000 ] || fail "$mode: the help page did not end whole"
  ok "$mode: the help page slides up (its text's highest row ${highest[0]} to ${highest[-1]})"
  key Escape
  wait_until 20 menu_shown || fail "$mode: a key did not bring the menu back from help"
  wait_until 10 back_up || fail "$mode: the highlight moved while help showed"

  # Enter fades the menu out and the article in: darker on the way, bright again after.
  local menu_mean darkest=255 m until status_count status_bottom
  menu_mean=$(mean_now)
  key Return
  until=$((SECONDS + 4))
  while [ "$SECONDS" -lt "$until" ]; do
    m=$(mean_now)
    [ "$m" -lt "$darkest" ] && darkest=$m
  done
  local after
  after=$(mean_now)
  [ "$darkest" -lt $((menu_mean / 2)) ] ||
    fail "$mode: no fade seen: darkest mean $darkest against the menu's $menu_mean"
  [ "$after" -gt $((darkest + 5)) ] || fail "$mode: the article never came back from dark ($after)"
  ok "$mode: Enter fades out (mean $menu_mean down to $darkest) and the article in ($after)"
  # The viewer's status line: green (00AA00) on the last rows, the article's grey above it.
  local status
  status=$(band 0 170 0)
  read -r status_count _ status_bottom <<<"$status"
  [ "$status_count" -gt 200 ] && [ "$status_bottom" -gt 250 ] ||
    fail "$mode: no green status line at the bottom of the viewer ($status)"
  [ "$(count_of 170 170 170)" -gt 2000 ] || fail "$mode: no article text (AAAAAA) in the viewer"
  ok "$mode: the viewer shows the article in AAAAAA and its status line in 00AA00 at the bottom"

  # Esc back to the menu, Esc again: the exit show, whose credits (light cyan 55FFFF and cyan
  # 00AAAA) stay on xterm's own screen after velra has ended with 0.
  key Escape
  wait_until 20 menu_shown || fail "$mode: Esc did not bring the menu back"
  key Escape
  ended() { [ -s "$scratch/typescript" ] && grep -q "Script done" "$scratch/typescript"; }
  wait_until 40 ended || fail "$mode: velra did not end after the exit show"
  sleep 0.5
  [ "$(count_of 85 255 255)" -gt 200 ] || fail "$mode: no light cyan (55FFFF) credits after the exit"
  [ "$(count_of 0 170 170)" -gt 50 ] || fail "$mode: no cyan (00AAAA) credits after the exit"
  grep -q 'COMMAND_EXIT_CODE="0"' "$scratch/typescript" || fail "$mode: velra's exit code: $(tail -1 "$scratch/typescript")"
  ok "$mode: the exit show ends with the credits above the prompt, at exact VGA colours, exit 0"

  local sets resets
  sets=$(grep -ac ';rgb:' "$scratch/typescript" || true)
  resets=$(grep -ac $'\e]104' "$scratch/typescript" || true)
  if [ "$mode" = palette ]; then
    [ "$sets" -gt 0 ] || fail "palette: xterm answered, yet no colour was set"
    [ "$resets" -gt 0 ] || fail "palette: the palette was not given back on the way out"
  else
    [ "$sets" = 0 ] || fail "cell: colours set on a terminal that did not answer"
    [ "$resets" = 0 ] || fail "cell: a palette reset sent to a terminal that did not answer"
  fi
  ok "$mode: palette set by OSC 4 and reset on the way out only where xterm answered"
  kill "$xterm_pid" 2>/dev/null || true
  wait "$xterm_pid" 2>/dev/null || true
  xterm_pid=
}

run_in_xterm palette true
run_in_xterm cell false
