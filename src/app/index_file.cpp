// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/index_file.h"

#include "core/run_time_error.h"

namespace velra {

// The table is cleared first and its count set only after the loop, so a failed read leaves a
// count of 0 even if some entries are already filled.
IndexLoadResult load_index(DosTextFile& file, const char* path, IndexTable& table) {
  table = IndexTable{};
  if (const int error = file.open(path); error != 0) return {error, "opening the index file"};
  int number = 1;
  for (;;) {
    bool end = false;
    if (const int error = file.at_end(end); error != 0) {
      file.close();
      return {error, "reading the index file"};
    }
    // The table holds 50; a longer index is read no further than that.
    if (end || number > IndexTable::capacity) break;
    std::array<String255*, 3> fields = {&table.authors[static_cast<std::size_t>(number)],
                                        &table.titles[static_cast<std::size_t>(number)],
                                        &table.keys[static_cast<std::size_t>(number)]};
    // The end is tested once per group, not per line: a file of four lines makes two entries, the
    // second with only its author read from data.
    for (String255* field : fields) {
      std::string_view line;
      if (const int error = file.read_line(line); error != 0) {
        file.close();
        return {error, "reading the index file"};
      }
      field->assign(line);
    }
    ++number;
  }
  // The number is one past the last entry filled: 51 after a full table, 1 for an empty file.
  table.count = static_cast<std::int16_t>(number - 1);
  file.close();
  return {};
}

}  // namespace velra
