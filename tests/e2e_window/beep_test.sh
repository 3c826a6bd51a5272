#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# velra-window's beep as a user hears it, under Xvfb: an article with a bell in its first line
# opened from the menu; SDL's disk audio driver writes what the speaker played, read back for
# the tone's pitch and length. Without sound the same article opens silently, with nothing on
# stderr.
#   beep_test.sh PATH/TO/velra-window   (VELRA_FIXTURES: the fixture packs)
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../e2e/lib/e2e_xvfb.sh
source "$here/../e2e/lib/e2e_xvfb.sh"
x_test_begin Xvfb xdotool xwd python3
start_xvfb 1024x768

# The fixture pack with three bells in the first article's first line.
pack="$scratch/pack"
cp -r "${VELRA_FIXTURES:?}/e2e" "$pack"
sed -i 's/^|08Line 1 of/|08Line 1\x07\x07\x07 of/' "$pack/velra01.dat"
grep -q $'\x07' "$pack/velra01.dat" || fail "no bell went into the fixture"

# shellcheck source=velra_window.sh
source "$here/velra_window.sh"

# open_article ENV...: starts velra-window with the environment given, opens the first
# article from the menu and waits until its first line is drawn.
open_article() {
  start_window "$@"
  xdotool key --window "$window" space
  # The menu's highlight (55FF55) on the first entry, then Enter; the article's first line
  # is dark grey (555555) in text row 0, its second light blue (5555FF) in row 1.
  menu_shown() {
    xwd -id "$window" -silent >"$scratch/shot.xwd"
    [ "$(python3 "$here/xwd_image.py" count "$scratch/shot.xwd" 85 255 85 173 194)" -gt 500 ]
  }
  wait_until 20 menu_shown || fail "the menu did not show"
  xdotool key --window "$window" Return
  article_shown() {
    xwd -id "$window" -silent >"$scratch/shot.xwd"
    [ "$(python3 "$here/xwd_image.py" count "$scratch/shot.xwd" 85 85 85 0 21)" -gt 200 ] &&
      [ "$(python3 "$here/xwd_image.py" count "$scratch/shot.xwd" 85 85 255 22 43)" -gt 200 ]
  }
  wait_until 20 article_shown || fail "the article did not open"
}

end_run() {
  # Through XTEST, not sent to the window: SDL reads Ctrl from the server's own key state
  # whenever the window gains focus, and a sent Ctrl is not in it, so "c" would come alone.
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key ctrl+c 2>/dev/null || true
  wait_for_exit 10
  [ "$code" = 255 ] || fail "Ctrl-C ended with $code, not 255"
}

# --- With sound: the speaker's tone, once for the three bells -----------------------------
open_article SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$scratch/sound.raw"
sleep 1  # the tone plays out in real time
end_run
# Signed 16-bit mono samples at 48 kHz, silence around the tone.
read -r tone_ms pitch_hz < <(python3 - "$scratch/sound.raw" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
samples = struct.unpack("<%dh" % (len(data) // 2), data[: len(data) // 2 * 2])
loud = [i for i, s in enumerate(samples) if s != 0]
if not loud:
    print(0, 0)
    sys.exit()
first, last = loud[0], loud[-1]
changes = sum((samples[i] > 0) != (samples[i - 1] > 0) for i in range(first + 1, last + 1))
seconds = (last + 1 - first) / 48000
print(round(seconds * 1000), round(changes / 2 / seconds))
PY
)
[ "$tone_ms" != 0 ] || fail "the speaker played nothing"
[ "$tone_ms" -ge 240 ] && [ "$tone_ms" -le 260 ] || fail "the tone lasted $tone_ms ms, not 250"
[ "$pitch_hz" -ge 886 ] && [ "$pitch_hz" -le 906 ] || fail "the tone is at $pitch_hz Hz, not 896"
ok "three bells sound one tone of $tone_ms ms at $pitch_hz Hz"

# --- Without sound: silent, and nothing said ----------------------------------------------
# A driver SDL does not have stands for a machine without sound; then the machine's own
# default, which here has no sound device or server.
for driver in no-such-sound default; do
  if [ "$driver" = default ]; then
    open_article -u SDL_AUDIODRIVER
  else
    open_article SDL_AUDIODRIVER="$driver"
  fi
  sleep 0.5
  end_run
  [ ! -s "$scratch/app.log" ] || fail "without sound ($driver), velra-window said: $(cat "$scratch/app.log")"
  ok "without sound ($driver) the bell is silent and velra-window says nothing"
done
