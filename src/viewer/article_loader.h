// SPDX-License-Identifier: GPL-2.0-or-later
// Finds one article in the pack's data file by its key and copies its lines into the slots.
// It scans from the start of the file on every call and allocates nothing; ending the program
// on a file failure is the caller's job.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/dos_text_file.h"
#include "viewer/line_store.h"

namespace velra {

inline constexpr const char* data_file_name = "velra01.dat";

// An article fills slots 1 to count; slot count + 1 then holds the end marker line. At most
// 1199 lines are kept, so that the end marker still has a slot.
inline constexpr std::uint16_t max_article_lines = LineStore::slot_count - 1;

// An article's block opens with this followed by its key and closes with the other.
inline constexpr std::string_view begin_marker_prefix = "--^^--begin: ";
inline constexpr std::string_view end_marker_prefix = "--^^--end: ";

struct ArticleLoadResult {
  std::uint16_t count = 0;
  int error = 0;           // 0, or the DOS error number
  const char* place = "";  // what failed, for the run-time error message
};

// Block markers are whole lines compared byte for byte with "--^^--begin: " + key and
// "--^^--end: " + key, each cut to 255. The first block with the key is loaded. A begin marker
// that never comes gives an empty article; a missing end marker ends the article at the end
// of the data, and slot count + 1 is then left empty.
[[nodiscard]] ArticleLoadResult load_article(DosTextFile& file, const char* path, LineStore& lines,
                                             std::string_view key);

}  // namespace velra
