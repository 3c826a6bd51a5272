# SPDX-License-Identifier: GPL-2.0-or-later
# One whole velra session in a real terminal emulator's window under Xvfb, checked from window
# dumps: the menu's highlight moving, the help page sliding in, the fade into an article passing
# through darker colours and coming back, the viewer's status line, and the exit show's credits
# left above the prompt, at the exact VGA colours. Each emulator's script starts its window and
# calls check_session; velra runs inside script(1), so what it wrote and its exit code are kept.
# Source after the display helper's x_test_begin, with $here the emulator scripts' folder.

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

# find_window TITLE: the emulator's window, once it shows.
find_window() {
  local title=$1
  window_titled() {
    window=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -1) &&
      [ -n "$window" ]
  }
  wait_until 30 window_titled || fail "$title: no window appeared"
  xdotool windowfocus --sync "$window" 2>/dev/null || true
}

# check_session NAME MODE: MODE palette or cell, what velra is to choose in this emulator.
check_session() {
  local name=$1 mode=$2
  # The menu: its highlight is the bright green background 55FF55.
  key space
  menu_shown() { [ "$(count_of 85 255 85)" -gt 500 ]; }
  wait_until 30 menu_shown || fail "$name: the menu's green highlight (55FF55) never showed"
  sleep 0.5
  local first_top
  first_top=$(peak_of 85 255 85)
  key Down
  moved_down() { [ "$(peak_of 85 255 85)" -gt "$first_top" ]; }
  wait_until 10 moved_down || fail "$name: Down did not move the highlight down"
  key Up
  back_up() { [ "$(peak_of 85 255 85)" = "$first_top" ]; }
  wait_until 10 back_up || fail "$name: Up did not bring the highlight back"
  ok "$name: the menu's highlight at exactly 55FF55 follows Down and Up"
  # The list's frame is line glyphs, one above the other: drawn whole, its 00AA00 edge runs
  # unbroken down twelve of the 25 rows; a glyph missing or shown as another breaks it.
  local edge height
  shot "$scratch/now.xwd"
  read -r edge height < <(colours column "$scratch/now.xwd" 0 170 0)
  [ "$edge" -gt $((height * 2 / 5)) ] ||
    fail "$name: the list's frame is broken (00AA00 edge $edge of $height pixel rows)"
  ok "$name: the list's frame glyphs join into an unbroken edge ($edge of $height pixel rows)"

  # F1: the help page (cyan 00AAAA text, none of it in the menu) slides up over the menu from
  # the bottom: the highest row of its text moves up, and it ends whole.
  key F1
  local highest=() b until
  until=$((SECONDS + 3))
  while [ "$SECONDS" -lt "$until" ]; do
    b=$(band 0 170 170)
    [ "${b%% *}" -gt 0 ] && highest+=("$(cut -d' ' -f2 <<<"$b")")
  done
  [ "${#highest[@]}" -gt 0 ] || fail "$name: F1 showed no help page (no 00AAAA text)"
  [ "${highest[0]}" -gt "${highest[-1]}" ] ||
    fail "$name: the help page did not slide up (highest text rows ${highest[*]})"
  [ "$(count_of 0 170 170)" -gt 3000 ] || fail "$name: the help page did not end whole"
  ok "$name: the help page slides up (its text's highest row ${highest[0]} to ${highest[-1]})"
  key Escape
  wait_until 20 menu_shown || fail "$name: a key did not bring the menu back from help"
  wait_until 10 back_up || fail "$name: the highlight moved while help showed"

  # Enter fades the menu out and the article in: darker on the way, bright again after.
  local menu_mean darkest=255 m status_count status_bottom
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
    fail "$name: no fade seen: darkest mean $darkest against the menu's $menu_mean"
  [ "$after" -gt $((darkest + 5)) ] || fail "$name: the article never came back from dark ($after)"
  ok "$name: Enter fades out (mean $menu_mean down to $darkest) and the article in ($after)"
  # The viewer's status line: green (00AA00) on the last rows, the article's grey above it.
  local status
  status=$(band 0 170 0)
  read -r status_count _ status_bottom <<<"$status"
  height=$(python3 "$here/../e2e_window/xwd_image.py" size "$scratch/now.xwd" | cut -d' ' -f2)
  [ "$status_count" -gt 200 ] && [ "$status_bottom" -gt $((height * 4 / 5)) ] ||
    fail "$name: no green status line at the bottom of the viewer ($status of $height rows)"
  [ "$(count_of 170 170 170)" -gt 2000 ] || fail "$name: no article text (AAAAAA) in the viewer"
  ok "$name: the viewer shows the article in AAAAAA and its status line in 00AA00 at the bottom"

  # Esc back to the menu, Esc again: the exit show, whose credits (light cyan 55FFFF and cyan
  # 00AAAA) stay on the emulator's own screen after velra has ended with 0.
  key Escape
  wait_until 20 menu_shown || fail "$name: Esc did not bring the menu back"
  key Escape
  ended() { [ -s "$scratch/typescript" ] && grep -q "Script done" "$scratch/typescript"; }
  wait_until 40 ended || fail "$name: velra did not end after the exit show"
  sleep 0.5
  [ "$(count_of 85 255 255)" -gt 200 ] || fail "$name: no light cyan (55FFFF) credits after the exit"
  [ "$(count_of 0 170 170)" -gt 50 ] || fail "$name: no cyan (00AAAA) credits after the exit"
  grep -q 'COMMAND_EXIT_CODE="0"' "$scratch/typescript" ||
    fail "$name: velra's exit code: $(tail -1 "$scratch/typescript")"
  ok "$name: the exit show ends with the credits above the prompt, at exact VGA colours, exit 0"

  local sets resets
  sets=$(grep -ac ';rgb:' "$scratch/typescript" || true)
  resets=$(grep -ac $'\e]104' "$scratch/typescript" || true)
  if [ "$mode" = palette ]; then
    [ "$sets" -gt 0 ] || fail "$name: the terminal answered, yet no colour was set"
    [ "$resets" -gt 0 ] || fail "$name: the palette was not given back on the way out"
  else
    [ "$sets" = 0 ] || fail "$name: colours set where velra was to keep to cell colours"
    [ "$resets" = 0 ] || fail "$name: a palette reset sent where no palette was set"
  fi
  ok "$name: palette set by OSC 4 and reset on the way out only in palette mode"
}
