// SPDX-License-Identifier: GPL-2.0-or-later
// Loads an article by key from arbitrary data file bytes and checks the slots against the
// plain reading of the same bytes: the first block with the key, at most 1199 lines kept.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/dos_text_file.h"
#include "dos_text_reference.h"
#include "fuzz_scratch_file.h"
#include "viewer/article_loader.h"
#include "viewer/line_store.h"

namespace {

using velra::fuzzing::ReferenceDosText;

void fail(const char* what) {
  std::fprintf(stderr, "mismatch: %s\n", what);
  std::abort();
}

struct Expected {
  std::vector<std::string> lines;
  std::string after;  // slot count + 1
};

Expected load_reference(std::string_view bytes, const std::string& key) {
  const std::string begin = ("--^^--begin: " + key).substr(0, 255);
  const std::string end = ("--^^--end: " + key).substr(0, 255);
  ReferenceDosText reference(bytes);
  Expected expected;
  while (!reference.at_end()) {
    if (reference.read_line() == begin) break;
  }
  while (!reference.at_end()) {
    std::string line = reference.read_line();
    if (line == end) {
      expected.after = line.substr(0, 179);
      return expected;
    }
    if (expected.lines.size() < velra::max_article_lines) {
      expected.lines.push_back(line.substr(0, 179));
    }
  }
  return expected;  // no end marker: the slot after the article is left empty
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const velra::fuzzing::ScratchFolder scratch;
  static auto reader = std::make_unique<velra::DosTextFile>();
  static auto store = [] {
    auto lines = std::make_unique<velra::LineStore>();
    if (!lines->allocate_slots()) std::abort();
    return lines;
  }();
  static const std::string filler = velra::fuzzing::filler_lines(velra::DosTextFile::buffer_size);
  static const std::array<std::string, 5> keys = {"moon", "", "m", "moonlight",
                                                  std::string(250, 'k')};
  if (size < 1) return -1;
  const std::uint8_t flags = data[0];
  const std::string& key = keys[(flags & 7) % keys.size()];
  std::string_view prefix;
  if (flags & 8) prefix = std::string_view(filler).substr(flags >> 4);
  const std::string path = scratch.write("velra01.dat", prefix, data + 1, size - 1);
  static std::string bytes;
  bytes.assign(prefix);
  bytes.append(reinterpret_cast<const char*>(data + 1), size - 1);

  // Slots keep old text across articles; a poison value shows any slot the loader should
  // have written but did not.
  for (int n = 1; n <= velra::LineStore::slot_count; ++n) store->slot(n).assign("poison");
  const velra::ArticleLoadResult result = velra::load_article(*reader, path.c_str(), *store, key);
  if (result.error != 0) fail("error on a readable file");
  if (reader->is_open()) fail("data file left open");

  const Expected expected = load_reference(bytes, key);
  if (result.count != expected.lines.size()) fail("count");
  for (std::size_t i = 0; i < expected.lines.size(); ++i) {
    if (store->slot(static_cast<int>(i) + 1).view() != expected.lines[i]) fail("slot");
  }
  if (store->slot(result.count + 1).view() != expected.after) fail("slot after the article");
  return 0;
}
