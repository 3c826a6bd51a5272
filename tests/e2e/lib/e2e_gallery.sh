#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Photographs velra in a real terminal for a person to look at: the menu, the viewer in pipe
# and in auto colour, the help page mid-slide, the exit logo mid-fade and the final credits,
# each as a PNG through the console font. Not a test: it checks nothing and only writes PNGs.
# usage: e2e_gallery.sh VELRA OUTDIR
source "$(dirname "${BASH_SOURCE[0]}")/e2e_tmux.sh"

out=$(realpath -m "$2")
mkdir -p "$out"
photo() { python3 "$e2e_lib/e2e_render_png.py" "$1" "$out/$2.png" && echo "$out/$2.png"; }
# middle DIR: the capture halfway through a burst.
middle() {
  local files=("$1"/*)
  echo "${files[${#files[@]} / 2]}"
}

start_shell
run_velra
capture >"$scratch/menu" && photo "$scratch/menu" menu

key F1
burst "$scratch/help" "using the main interface is simple" 1
photo "$(middle "$scratch/help")" help_mid_slide
key Space
wait_for_text "[f1/help]"
wait_until 10 pane_is alternate_on 1

for _ in 1 2 3; do key_and_wait Down; done
key Enter
# The viewer is open at its first page; named by the article, so the pictures do not hang on
# how long the article has grown.
wait_for_text_at pipes 23 12
wait_for_text_at "21 / " 24 9
wait_until 10 settled || fail "the viewer never came to rest"
capture >"$scratch/pipes" && photo "$scratch/pipes" viewer_pipe_codes
key Escape
wait_for_text "[f1/help]"

for _ in 1 2 3; do key_and_wait Down; done
key Enter
wait_for_text_at autocol 23 12
wait_for_text_at "21 / " 24 9
redraw_key Tab "Tab"
capture >"$scratch/auto" && photo "$scratch/auto" viewer_auto_colour
redraw_key Right "Right"
capture >"$scratch/auto2" && photo "$scratch/auto2" viewer_auto_colour_scheme2
key Escape
wait_for_text "[f1/help]"

key Escape
burst "$scratch/exit" "velra-exit=" 300 20
logo=()
for file in "$scratch"/exit/*; do
  if grep -qF '▀' <(sed -n 9,16p "$file"); then logo+=("$file"); fi
done
[ "${#logo[@]}" -gt 0 ] && photo "${logo[${#logo[@]} / 4]}" logo_fading_in
[ "${#logo[@]}" -gt 0 ] && photo "${logo[${#logo[@]} / 2]}" logo_glowing
wait_for_text "velra-exit="
capture >"$scratch/final" && photo "$scratch/final" final_credits
