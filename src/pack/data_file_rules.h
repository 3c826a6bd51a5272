// SPDX-License-Identifier: GPL-2.0-or-later
// The data file's rules in one pass over it, read as velra reads it: the blocks of the keys
// the index lists, marker look-alikes, articles too long, empty or cut, and in every line an
// article shows, its bytes and pipe codes. It draws nothing; the stale-text rule does that.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pack/file_diagnostics.h"
#include "pack/pack_text_reader.h"

namespace velra::pack {

// What the pass learnt about the block of one listed key.
struct BlockFacts {
  bool begun = false;
  bool ended = false;
  TextPosition begin;
  std::size_t begin_line = 0;             // velra's line number of the begin marker
  std::uint64_t begin_offset = 0;         // where the begin marker's line starts in the file
  std::size_t line_count = 0;             // lines between the markers (or to the end of the data)
  std::vector<TextPosition> line_starts;  // of the lines the viewer keeps, from line 1
};

struct DataFileCheck {
  int error = 0;  // 0, or the DOS error number velra would stop with
  FileDiagnostics diagnostics;
  std::vector<BlockFacts> blocks;  // one per key, in the order given
};

// `keys` are the distinct keys the index lists; `shown_name` names the file in diagnostics.
DataFileCheck check_data_file(const std::string& path, const std::string& shown_name,
                              const std::vector<std::string>& keys);

}  // namespace velra::pack
