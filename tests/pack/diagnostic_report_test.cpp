// SPDX-License-Identifier: GPL-2.0-or-later
// A report quotes the lines its findings name, read in one pass over a file of any size: the
// right line also where it crosses a read of the file, an empty line, a last line without a
// line end, a line asked for only later, and none past the end.
#include "pack/diagnostic_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace velra::pack {
namespace {

TEST(QuotedLines, QuoteTheLinesFindingsNameFromOnePassOverTheFile) {
  const testing::TempDir dir;
  std::string text = "first line\n\n";
  // Lines 3 to 1002 carry their number; some of them cross the file's 64 KiB reads.
  for (int n = 3; n <= 1002; ++n) text += "line " + std::to_string(n) + std::string(70, '.') + "\n";
  text += "last, with no line end";
  const std::string path = dir.write("news.txt", text);
  // The line that runs across the end of the first 64 KiB.
  std::size_t crossing = 1;
  for (std::size_t at = 0; (at = text.find('\n', at) + 1) <= 65536;) ++crossing;
  std::vector<Diagnostic> findings;
  for (const std::size_t line : {std::size_t{1}, std::size_t{2}, std::size_t{3}, crossing,
                                 std::size_t{1003}, std::size_t{1004}}) {
    Diagnostic finding;
    finding.file = path;
    finding.line = line;
    findings.push_back(finding);
  }
  QuotedLines lines(findings);
  struct Case {
    std::size_t line;
    const char* expected;  // nullptr: no such line
  };
  const std::string dots(70, '.');
  const std::string line_3 = "line 3" + dots;
  const std::string line_crossing = "line " + std::to_string(crossing) + dots;
  const std::string line_500 = "line 500" + dots;  // asked for without a finding
  const std::vector<Case> cases = {{1, "first line"},
                                   {2, ""},
                                   {crossing, line_crossing.c_str()},
                                   {3, line_3.c_str()},
                                   {1003, "last, with no line end"},
                                   {1004, nullptr},
                                   {500, line_500.c_str()},
                                   {0, nullptr}};
  ASSERT_GT(crossing, 800u);
  for (const Case& c : cases) {
    SCOPED_TRACE("line " + std::to_string(c.line));
    const std::string* quoted = lines.line(path, c.line);
    if (c.expected == nullptr) {
      EXPECT_EQ(quoted, nullptr);
    } else {
      ASSERT_NE(quoted, nullptr);
      EXPECT_EQ(*quoted, c.expected);
    }
  }
  EXPECT_EQ(lines.line(dir.file("missing.txt"), 1), nullptr);
}

TEST(QuotedLines, ASourcesByteOrderMarkIsNotQuoted) {
  const testing::TempDir dir;
  QuotedLines lines;
  const std::string source = dir.write("news.txt", "\xEF\xBB\xBFTitle: News\n");
  ASSERT_NE(lines.line(source, 1), nullptr);
  EXPECT_EQ(*lines.line(source, 1), "Title: News");
}

}  // namespace
}  // namespace velra::pack
