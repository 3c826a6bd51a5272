#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Keys as other terminals send them reach the program, and a locale without UTF-8 gets ASCII.
source "$(dirname "$0")/lib/e2e_tmux.sh"

e2e_colorterm=""
start_shell "$fixtures/e2e"
run_velra
wait_for_text "by Ann Author"
# The Linux console's F1 opens help; the key that closes it is used up by the page.
t send-keys -t "$session" -H 1b 5b 5b 41
wait_for_text "using the main interface is simple"
ok "Linux console F1 opens help"
t send-keys -t "$session" -H 71
wait_until 10 eval '! shows "using the main interface is simple"' || fail "q did not close help"
wait_for_text "[f2/notes]"
# Down as xterm sends it, then in application cursor mode.
t send-keys -t "$session" -H 1b 5b 42
wait_for_text "by Bo Writer"
t send-keys -t "$session" -H 1b 4f 42
wait_for_text "by Cy Scribe"
ok "application-cursor Down"
key Escape
expect_terminal_restored "Esc" 0

# Without UTF-8 every glyph is plain ASCII; the tags still read the same.
e2e_env="LC_ALL=C LANG=C"
run_velra
wait_for_text "by Ann Author"
text_is "[f1/help]" 2 1 || fail "tags in ASCII"
screen_text | LC_ALL=C grep -q '[^ -~]' && fail "a byte outside printable ASCII on the screen"
shows '#' || fail "blocks not drawn as #"
# The key list's arrows point, and no glyph falls back to a question mark.
shows '^v    move' || fail "the key list's arrows are not ^ and v"
screen_text | grep -qF '?' && fail "a glyph drawn as ?"
ok "ASCII glyphs in the C locale, arrows as ^ and v"
key Escape
expect_terminal_restored "Esc in the C locale" 0
