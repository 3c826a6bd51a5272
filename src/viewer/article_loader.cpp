// SPDX-License-Identifier: GPL-2.0-or-later
#include "viewer/article_loader.h"

#include "core/run_time_error.h"
#include "core/short_string.h"

namespace velra {

namespace {

constexpr const char* opening_place = "opening the data file";
constexpr const char* reading_place = "reading the data file";

// Reads the next line unless the data has ended; a DOS text file gives empty lines for ever
// past its end, so every loop over it must stop there.
int next_line(DosTextFile& file, std::string_view& line, bool& ended) {
  int error = file.at_end(ended);
  if (error != 0 || ended) return error;
  return file.read_line(line);
}

}  // namespace

ArticleLoadResult load_article(DosTextFile& file, const char* path, LineStore& lines,
                               std::string_view key) {
  ArticleLoadResult result;
  if (!lines.allocated()) {
    // Start-up ends the program when the slots cannot be had; never write through nothing.
    result.error = dos_error::heap_overflow;
    result.place = "allocating the 1200 line slots";
    return result;
  }
  const String255 begin_marker = join(begin_marker_prefix, key);
  const String255 end_marker = join(end_marker_prefix, key);

  result.error = file.open(path);
  if (result.error != 0) {
    result.place = opening_place;
    return result;
  }

  std::string_view line;
  bool ended = false;
  for (;;) {
    result.error = next_line(file, line, ended);
    if (result.error != 0 || ended) break;
    if (line == begin_marker.view()) break;
  }

  int n = 1;
  while (result.error == 0 && !ended) {
    result.error = next_line(file, line, ended);
    if (result.error != 0 || ended) break;
    const bool is_end = line == end_marker.view();
    // Lines past the last article slot are skipped while the end marker is sought, so the
    // marker always lands right after the kept lines.
    if (is_end || n <= max_article_lines) {
      lines.slot(n).assign(line);
      ++n;
    }
    if (is_end) break;
  }
  file.close();

  if (result.error != 0) {
    result.place = reading_place;
    return result;
  }
  if (ended) {
    // No end marker: every line read is the article's, and the slot after it is cleared so
    // it cannot be mistaken for one.
    result.count = static_cast<std::uint16_t>(n - 1);
    lines.slot(n).assign({});
  } else {
    result.count = static_cast<std::uint16_t>(n - 2);
  }
  return result;
}

}  // namespace velra
