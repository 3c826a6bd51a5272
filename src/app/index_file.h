// SPDX-License-Identifier: GPL-2.0-or-later
// The pack's index: three lines per article (author, title, key), at most 50 articles.
#pragma once

#include <array>
#include <cstdint>

#include "core/dos_text_file.h"
#include "core/short_string.h"

namespace velra {

struct IndexTable {
  static constexpr int capacity = 50;
  // Numbered 1-50 as the file counts; element 0 is unused and stays empty.
  std::array<String255, capacity + 1> authors{};
  std::array<String255, capacity + 1> titles{};
  std::array<String255, capacity + 1> keys{};
  std::int16_t count = 0;
};

inline constexpr const char* index_file_name = "velra01.ndx";

struct IndexLoadResult {
  int error = 0;           // 0, or the DOS error number
  const char* place = "";  // what failed, for the run-time error message
};

// Reads entries until the end of the data; a last group of one or two lines is still an
// entry. Entries past the 50th are not read. `file` is the caller's reusable reader.
[[nodiscard]] IndexLoadResult load_index(DosTextFile& file, const char* path, IndexTable& table);

}  // namespace velra
