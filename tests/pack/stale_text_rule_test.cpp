// SPDX-License-Identifier: GPL-2.0-or-later
// The stale-text rule's one draw over marked cells finds what drawing every screen twice
// finds, line for line and word for word, over many random articles: short and long lines,
// colour codes, lines past column 80 and lines with line feeds, which scroll the window; and
// each article loaded from its begin marker loads as velra's scan from the file's start does,
// with blocks inside blocks, a second block of a key and a block with no end.
#include "pack/stale_text_rule.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/random_generator.h"
#include "pack/data_file_rules.h"
#include "support/temp_dir.h"

namespace velra::pack {
namespace {

std::string random_line(RandomGenerator& random) {
  static constexpr std::array<const char*, 12> pieces = {
      "word ", "|07", "|14", "|B1", "|B0", "\xdb\xb1", "  ", "|1", "|", "\t", "\x07", "x"};
  std::string line;
  const std::uint32_t kind = random.random(10);
  const std::uint32_t length = kind == 0 ? 150 + random.random(60) : random.random(90);
  while (line.size() < length) line += pieces[random.random(pieces.size())];
  if (random.random(40) == 0)
    line.insert(random.random(static_cast<std::uint32_t>(line.size())), "\n\n\n\n");
  if (random.random(60) == 0)
    line.insert(random.random(static_cast<std::uint32_t>(line.size())), "\x08\x08");
  return line;
}

std::vector<std::string> findings(const std::string& data, StaleTextDraws draws) {
  const testing::TempDir dir;
  const std::string path = dir.write("velra01.dat", data);
  const std::vector<std::string> keys = {"a", "b", "c"};
  DataFileCheck check = check_data_file(path, "velra01.dat", keys);
  EXPECT_EQ(check.error, 0);
  FileDiagnostics out;
  out.file = "velra01.dat";
  const StaleTextCheck stale = check_stale_text(path, keys, check.blocks, out, draws);
  EXPECT_EQ(stale.error, 0);
  std::vector<std::string> found;
  for (const Diagnostic& diagnostic : out.list) {
    std::string text = format_diagnostic(diagnostic, false);
    for (const Note& note : diagnostic.notes) {
      text += " | " + std::to_string(note.line) + ":" + std::to_string(note.column) + " " +
              note.message;
    }
    found.push_back(text);
  }
  return found;
}

// A data file of blocks as writers get them wrong too: a begin marker of "b" inside "a" (velra
// starts "b" there), a second block of "a" (never shown), "c" without its end marker.
std::string random_pack(RandomGenerator& random) {
  std::string data = "free text\r\n";
  const std::uint32_t shape = random.random(4);
  for (const char* key : {"a", "b", "a", "c"}) {
    const bool second_a =
        key == std::string_view("a") && data.find("begin: a") != std::string::npos;
    if (second_a && shape != 1) continue;
    data += std::string("--^^--begin: ") + key + "\r\n";
    const std::uint32_t lines = 5 + random.random(40);
    for (std::uint32_t n = 0; n < lines; ++n) {
      data += random_line(random) + "\r\n";
      if (shape == 2 && key == std::string_view("a") && n == 3) data += "--^^--begin: b\r\n";
    }
    if (!(shape == 3 && key == std::string_view("c"))) {
      data += std::string("--^^--end: ") + key + "\r\n";
    }
  }
  return data;
}

TEST(StaleTextRule, OneDrawOverMarksFindsWhatTwoDrawsFind) {
  RandomGenerator random;
  random.set_seed(2026);
  int packs_with_findings = 0;
  for (int pack = 0; pack < 12; ++pack) {
    SCOPED_TRACE("pack " + std::to_string(pack));
    const std::string data = random_pack(random);
    const auto twice = findings(data, StaleTextDraws::twice);
    EXPECT_EQ(findings(data, StaleTextDraws::once_over_marks), twice);
    packs_with_findings += twice.empty() ? 0 : 1;
  }
  // The packs are rough enough to give the rule something to find.
  EXPECT_GE(packs_with_findings, 10);
}

// In the 297th of those packs line feeds scroll the status line up into text rows where it
// stays, after draws over marks: it must show the spinner and bar of the last draw, as the
// draws over marks leave them, though they do not draw the status line themselves.
TEST(StaleTextRule, AStatusLineScrolledUpShowsTheLastDraw) {
  RandomGenerator random;
  random.set_seed(2026);
  std::string data;
  for (int pack = 0; pack <= 296; ++pack) data = random_pack(random);
  const auto twice = findings(data, StaleTextDraws::twice);
  ASSERT_FALSE(twice.empty());
  EXPECT_EQ(findings(data, StaleTextDraws::once_over_marks), twice);
}

}  // namespace
}  // namespace velra::pack
