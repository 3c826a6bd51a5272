#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The real velra on the committed bad packs: each ends in its run-time error or a working
# menu, and the terminal is given back in its own modes every time.
source "$(dirname "$0")/lib/e2e_tmux.sh"

fixtures=${VELRA_FIXTURES:?VELRA_FIXTURES names the fixtures folder}/bad_packs
start_shell "$scratch"

# Error packs: the message is printed once the terminal is back.
for case in "no_index 2" "index_is_directory 5"; do
  set -- $case
  start_velra "$fixtures/$1"
  expect_terminal_restored "$1" "$2" "Runtime error $2 at "
done

run_velra "$fixtures/no_data"
t send-keys -t "$session" Enter
expect_terminal_restored "no_data, opened" 2 "Runtime error 2 at "

# Only plain files are read: a device for the index, a folder for the data file.
mkdir -p "$scratch/index_is_device" "$scratch/data_is_folder/velra01.dat"
ln -sf /dev/null "$scratch/index_is_device/velra01.ndx"
start_velra "$scratch/index_is_device"
expect_terminal_restored "index_is_device" 5 "Runtime error 5 at opening the index file"
cp "$fixtures/no_data/velra01.ndx" "$scratch/data_is_folder/"
run_velra "$scratch/data_is_folder"
t send-keys -t "$session" Enter
expect_terminal_restored "data_is_folder, opened" 5 "Runtime error 5 at opening the data file"

# An empty index has nothing to open, so its Enter does nothing and one Esc leaves.
run_velra "$fixtures/empty_index"
t send-keys -t "$session" Down Up Enter
t send-keys -t "$session" Escape
expect_terminal_restored "empty_index" 0

# Noise and LF-only indexes have entries whose keys match no block: an empty article each.
# In the LF-only one the whole index is the first author, whose line feeds scroll the menu
# up as DOS would, the tags with it; its "by" line is what shows the menu is up.
for case in "binary_noise [f1/help]" "lf_only by a"; do
  pack=${case%% *} ready=${case#* }
  start_velra "$fixtures/$pack"
  wait_for_text "$ready" 20
  t send-keys -t "$session" Down Up Enter
  wait_for_text "/ 0"
  t send-keys -t "$session" Escape
  wait_for_text "$ready"
  t send-keys -t "$session" Escape
  expect_terminal_restored "$pack" 0
done

run_velra "$fixtures/no_markers"
t send-keys -t "$session" Enter
wait_for_text "21 / 0"
t send-keys -t "$session" Escape
wait_for_text "[f1/help]"
t send-keys -t "$session" Escape
expect_terminal_restored "no_markers" 0
