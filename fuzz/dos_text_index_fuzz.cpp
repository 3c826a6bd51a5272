// SPDX-License-Identifier: GPL-2.0-or-later
// Feeds arbitrary bytes to the DOS text line reader and the index loader, and checks both
// against the plain reading of the same bytes: same lines, same end, same index table.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "app/index_file.h"
#include "core/dos_text_file.h"
#include "dos_text_reference.h"
#include "fuzz_scratch_file.h"

namespace {

using velra::fuzzing::ReferenceDosText;

void fail(const char* what) {
  std::fprintf(stderr, "mismatch: %s\n", what);
  std::abort();
}

void check_lines(velra::DosTextFile& reader, std::string_view bytes, std::uint8_t pattern) {
  ReferenceDosText reference(bytes);
  // Past the end the reader must keep giving empty lines; a few of those are checked too.
  int past_end = 0;
  for (int step = 0; past_end < 3; ++step) {
    // The pattern decides whether at_end is asked before a read, as the index loader does.
    if ((pattern >> (step % 8)) & 1) {
      bool end = false;
      if (reader.at_end(end) != 0) fail("at_end error on a readable file");
      if (end != reference.at_end()) fail("at_end");
    }
    if (reference.at_end()) ++past_end;
    std::string_view line;
    if (reader.read_line(line) != 0) fail("read_line error on a readable file");
    if (line != reference.read_line()) fail("line");
  }
}

void check_index(velra::DosTextFile& reader, const std::string& path, std::string_view bytes) {
  auto table = std::make_unique<velra::IndexTable>();
  const velra::IndexLoadResult result = velra::load_index(reader, path.c_str(), *table);
  if (result.error != 0) fail("index error on a readable file");
  if (reader.is_open()) fail("index file left open");

  ReferenceDosText reference(bytes);
  int count = 0;
  while (!reference.at_end() && count < velra::IndexTable::capacity) {
    ++count;
    const auto at = static_cast<std::size_t>(count);
    if (table->authors[at].view() != reference.read_line()) fail("author");
    if (table->titles[at].view() != reference.read_line()) fail("title");
    if (table->keys[at].view() != reference.read_line()) fail("key");
  }
  if (table->count != count) fail("count");
  for (std::size_t at = static_cast<std::size_t>(count) + 1; at < table->titles.size(); ++at) {
    if (!table->authors[at].empty() || !table->titles[at].empty() || !table->keys[at].empty()) {
      fail("entry past the count is not empty");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const velra::fuzzing::ScratchFolder scratch;
  static auto reader = std::make_unique<velra::DosTextFile>();
  if (size < 2) return -1;
  const std::uint8_t flags = data[0];
  const std::uint8_t pattern = data[1];
  // A quarter of the inputs start just before the end of the reader's first buffer fill, so
  // lines, CR LF pairs and byte 26 fall across the refill.
  static const std::string filler = velra::fuzzing::filler_lines(velra::DosTextFile::buffer_size);
  std::string_view prefix;
  if ((flags & 3) == 3) prefix = std::string_view(filler).substr(flags >> 2);
  const std::string path = scratch.write("velra01.ndx", prefix, data + 2, size - 2);
  static std::string bytes;
  bytes.assign(prefix);
  bytes.append(reinterpret_cast<const char*>(data + 2), size - 2);

  if (reader->open(path.c_str()) != 0) fail("open of a readable file");
  check_lines(*reader, bytes, pattern);
  reader->close();
  check_index(*reader, path, bytes);
  return 0;
}
