// SPDX-License-Identifier: GPL-2.0-or-later
// Checks a pack made of arbitrary index and data file bytes: the checker must never fail on
// them, every finding must name a place inside the file, quote no control byte, and the
// block lengths it finds must be the ones velra's loader gives for the same keys.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "core/dos_text_file.h"
#include "fuzz_scratch_file.h"
#include "pack/data_file_rules.h"
#include "pack/index_file_rules.h"
#include "pack/pack_check.h"
#include "viewer/article_loader.h"
#include "viewer/line_store.h"

namespace {

void fail(const char* what, const std::string& detail = {}) {
  std::fprintf(stderr, "mismatch: %s %s\n", what, detail.c_str());
  std::abort();
}

std::size_t editor_lines(std::string_view bytes) {
  std::size_t lines = 1;
  for (const char ch : bytes) lines += ch == '\n' ? 1 : 0;
  return lines;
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
  if (size < 1) return -1;
  // The first byte splits the rest into the index and the data file.
  const std::size_t index_size = std::min<std::size_t>(data[0], size - 1);
  const std::string_view index(reinterpret_cast<const char*>(data + 1), index_size);
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1 + index_size),
                               size - 1 - index_size);
  scratch.write("velra01.ndx", {}, data + 1, index_size);
  const std::string data_path =
      scratch.write("velra01.dat", {}, data + 1 + index_size, bytes.size());

  const velra::pack::CheckReport report = velra::pack::check_pack(scratch.folder());
  if (!report.readable) fail("unreadable", report.failure);
  for (const velra::pack::Diagnostic& d : report.diagnostics) {
    const bool in_index = d.file.ends_with(".ndx");
    if (d.line < 1 || d.column < 1) fail("place before the file", d.message);
    if (d.line > editor_lines(in_index ? index : bytes)) fail("place past the file", d.message);
    if (d.message.empty() || d.rule.empty()) fail("empty finding");
    for (const char ch : d.message) {
      if (static_cast<unsigned char>(ch) < 0x20) fail("control byte in a message", d.message);
    }
  }

  // The block lengths the pass found are what velra loads.
  const velra::pack::IndexCheck index_check =
      velra::pack::check_index_file(scratch.folder() + "/velra01.ndx", "velra01.ndx");
  const velra::pack::DataFileCheck data_check =
      velra::pack::check_data_file(data_path, "velra01.dat", index_check.keys);
  for (std::size_t k = 0; k < index_check.keys.size(); ++k) {
    const velra::pack::BlockFacts& facts = data_check.blocks[k];
    const velra::ArticleLoadResult loaded =
        velra::load_article(*reader, data_path.c_str(), *store, index_check.keys[k]);
    if (loaded.error != 0) fail("loader failed");
    const std::size_t expected =
        facts.begun ? std::min<std::size_t>(facts.line_count, velra::max_article_lines) : 0;
    if (loaded.count != expected) {
      fail("block length",
           std::to_string(loaded.count) + " loaded, " + std::to_string(expected) + " found");
    }
    if (facts.line_starts.size() != expected) fail("line places");
  }
  return 0;
}
