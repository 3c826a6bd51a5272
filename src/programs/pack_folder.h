// SPDX-License-Identifier: GPL-2.0-or-later
// Where the pack named on the command line is: its folder, found from the folder itself or from
// the path of its index or data file, or why there is no pack there. Only looks; never opens
// or changes folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace velra::programs {

struct PackFolder {
  std::filesystem::path folder;  // empty when `error` says why there is none
  std::string error;             // one line, naming what the user named
};

// A pack is its two files side by side (velra01.ndx and velra01.dat). Whether they can be read
// is the program's to find out, as for the current folder's; here only that they are there.
[[nodiscard]] PackFolder find_pack_folder(std::string_view named);

// Whether the current folder holds no index at all: the program is about to stop with its
// "file not found" run-time error, and the user needs telling what to do.
bool no_index_here();

}  // namespace velra::programs
