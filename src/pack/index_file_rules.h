// SPDX-License-Identifier: GPL-2.0-or-later
// The index file's rules: entries as velra's loader makes them, titles and authors measured
// against the places the menu draws and blanks, and keys against the data file's blocks.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "app/index_file.h"
#include "pack/data_file_rules.h"
#include "pack/file_diagnostics.h"
#include "pack/pack_text_reader.h"

namespace velra::pack {

struct IndexCheck {
  int error = 0;  // 0, or the DOS error number velra would stop with
  std::unique_ptr<IndexTable> table = std::make_unique<IndexTable>();  // as velra loads it
  FileDiagnostics diagnostics;
  std::vector<TextPosition> line_starts;  // of each line velra reads, from line 1
  std::vector<std::string> keys;          // the distinct keys of the entries, in menu order
  std::vector<std::size_t> key_of_entry;  // for entries 1 to count: its place in `keys`
};

// Loads the index as velra does and checks what needs nothing of the data file.
IndexCheck check_index_file(const std::string& path, const std::string& shown_name);

// Keys that name no block, once the data file has been read; `blocks` follows `check.keys`.
void check_index_keys(IndexCheck& check, const std::vector<BlockFacts>& blocks);

}  // namespace velra::pack
