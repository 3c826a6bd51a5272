// SPDX-License-Identifier: GPL-2.0-or-later
// The mistakes a writer makes in a source folder, each built by velra-pack build: the one
// diagnostic it gives, at the place typed, with its caret under the columns at fault and its
// hint, and nothing else (one mistake, one finding).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "pack/source_commands.h"
#include "support/temp_dir.h"

namespace velra::pack {
namespace {

struct Mistake {
  const char* name;
  std::string article;  // a.txt, after "title: t\nauthor: w\n\n" unless it starts "title"
  std::string place;    // "a.txt:LINE:COLUMN: error" as the first line starts
  const char* rule;
  std::size_t caret;  // the caret's column, from 1
  std::size_t width;  // columns under the caret
  const char* hint;   // a part of the hint
  std::size_t notes = 0;
};

std::string header(const std::string& body) {
  return body.starts_with("title") || body.starts_with("Title") ? body
                                                                : "title: t\nauthor: w\n\n" + body;
}

std::string article_lines(int count, int wide_at) {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    text += i == wide_at ? "|15" + std::string(98, 'x') : "|07line " + std::to_string(i);
    text += '\n';
  }
  return text;
}

TEST(WriterMistakes, EachGivesOneDiagnosticAtItsPlaceWithCaretAndHint) {
  const std::vector<Mistake> mistakes = {
      {"bullet", "|07a • b\n", "a.txt:4:6: error", "structural-char", 6, 1, "\u2219"},
      {"inverse bullet", "|07a \u25d8 b\n", "a.txt:4:6: error", "structural-char", 6, 1, "\u25a0"},
      {"inverse circle", "|07a \u25d9 b\n", "a.txt:4:6: error", "structural-char", 6, 1, "\u25cb"},
      {"note", "|07a \u266a b\n", "a.txt:4:6: error", "structural-char", 6, 1, "\u266b"},
      {"arrow to the right", "|07press \u2192 to go on\n", "a.txt:4:10: error", "structural-char",
       10, 1, "\u25ba"},
      {"tab", "|07a\tb\n", "a.txt:4:5: error", "structural-char", 5, 1, "blanks"},
      {"carriage return inside a line", "|07a\rb\n", "a.txt:4:5: error", "structural-char", 5, 1,
       "line end"},
      {"control character typed raw", "|07a\x01 b\n", "a.txt:4:5: error", "structural-char", 5, 1,
       "\u263a"},
      {"arrow in a title", "title: a \u2192 b\nauthor: w\n\n|07x\n", "a.txt:1:10: error",
       "structural-char", 10, 1, ">"},
      {"character outside code page 437", "|07price 5 \u20ac\n", "a.txt:4:12: error", "not-cp437",
       12, 1, "code page 437 has"},
      {"header field in the wrong case", "Title: t\nauthor: w\n\n|07x\n", "a.txt:1:1: error",
       "header-field", 1, 5, "did you mean \"title\"?"},
      {"unknown field", "title: t\nautor: w\n\n|07x\n", "a.txt:2:1: error", "header-field", 1, 5,
       "did you mean \"author\"?"},
      {"double code", "|15|11x\n", "a.txt:4:4: warning", "double-code", 4, 3,
       "put a blank between the codes (\"|15 |11\")"},
      {"marker typed in the text", "|07x\n--^^--end: a\n|07y\n", "a.txt:5:1: error",
       "marker-in-text", 1, 12, "colour code in front"},
      {"line too wide, its spoiled rows as notes", article_lines(24, 3), "a.txt:6:84: error",
       "wide-line", 84, 18, "break the line in two", 5},
      {"line too wide in a short article", article_lines(4, 2), "a.txt:5:84: error", "wide-line",
       84, 18, "break the line in two"},
  };
  for (const Mistake& m : mistakes) {
    SCOPED_TRACE(m.name);
    testing::TempDir scratch;
    scratch.write("order", "a\n");
    scratch.write("a.txt", header(m.article));
    std::ostringstream out;
    std::ostringstream err;
    const std::vector<std::string> args{"--color=never", scratch.path().string(),
                                        scratch.file("pack")};
    // A warning alone builds the pack, which says so before the check's report.
    const bool error = m.place.ends_with("error");
    EXPECT_EQ(run_build(args, out, err), error ? 1 : 0);
    EXPECT_EQ(out.str(), "");
    std::vector<std::string> lines;
    std::istringstream text(err.str());
    for (std::string line; std::getline(text, line);) {
      if (!line.starts_with("built ")) lines.push_back(line);
    }
    ASSERT_GE(lines.size(), 3u) << err.str();
    const std::string prefix = scratch.file("");
    EXPECT_EQ(lines[0].substr(0, prefix.size() + m.place.size() + 1), prefix + m.place + ":")
        << lines[0];
    EXPECT_TRUE(lines[0].ends_with(std::string(" [") + m.rule + "]")) << lines[0];
    // "    4 | text" then "      | ^~~": the caret under the columns at fault.
    const std::size_t bar = lines[2].find(" | ");
    ASSERT_NE(bar, std::string::npos) << lines[2];
    const std::string carets = lines[2].substr(bar + 3);
    EXPECT_EQ(carets.find('^'), m.caret - 1) << carets;
    EXPECT_EQ(carets.size() - carets.find('^'), m.width) << carets;
    std::size_t notes = 0;
    std::size_t findings = 0;
    std::string hint;
    for (const std::string& line : lines) {
      if (line.find(": note: ") != std::string::npos) ++notes;
      if (line.find(": error: ") != std::string::npos ||
          line.find(": warning: ") != std::string::npos) {
        ++findings;
      }
      if (line.starts_with("hint: ") && hint.empty()) hint = line;
    }
    EXPECT_EQ(findings, 1u) << err.str();
    EXPECT_EQ(notes, m.notes) << err.str();
    EXPECT_NE(hint.find(m.hint), std::string::npos) << err.str();
  }
}

}  // namespace
}  // namespace velra::pack
