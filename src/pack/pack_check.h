// SPDX-License-Identifier: GPL-2.0-or-later
// velra-pack check: every rule a pack breaks, as FILE:LINE:COLUMN diagnostics, found with
// velra's own reader, loaders and viewer.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "pack/diagnostic.h"
#include "pack/pack_command.h"

namespace velra::pack {

struct CheckOptions {
  bool stale_text = true;  // draw every article; the file rules alone take one pass
  // The folder the diagnostics name, when the files are read from another place (a built
  // pack checked before it replaces the old one); empty: the folder read.
  std::string shown_folder;
};

struct CheckReport {
  bool readable = true;
  std::string failure;                  // why the pack cannot be read, when it cannot
  std::vector<Diagnostic> diagnostics;  // the index file's, then the data file's, by place
  std::size_t stale_text_draws = 0;
};

// Checks the pack in `folder`; diagnostics name its files as folder/velra01.ndx.
[[nodiscard]] CheckReport check_pack(const std::string& folder, const CheckOptions& options = {});

extern const PackCommand check_command;

}  // namespace velra::pack
