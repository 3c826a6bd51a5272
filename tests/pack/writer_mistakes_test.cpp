// SPDX-License-Identifier: GPL-2.0-or-later
// The mistakes a writer makes in a source folder, each built by velra-pack build: the one
// diagnostic it gives, at the place typed, with its caret under the columns at fault and its
// hint, and nothing else (one mistake, one finding).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "pack/source_commands.h"
#include "support/temp_dir.h"

namespace velra::pack {
namespace {

// One row of the table below. The last word of `place`, error or warning, also decides the exit
// code the test expects.
struct Mistake {
  const char* name;
  std::string article;  // a.txt, after "title: t\nauthor: w\n\n" unless it starts "title"
  std::string place;    // "a.txt:LINE:COLUMN: error" as the first line starts
  // The rule's name, which ends the first line in brackets, as in "[wide-line]".
  const char* rule;
  std::size_t caret;  // the caret's column, from 1
  std::size_t width;  // columns under the caret
  const char* hint;   // a part of the hint
  // Rows that leave this out expect no notes at all.
  std::size_t notes = 0;
};

// What one build gave; the code stays -1 until run_build has returned.
struct BuildRun {
  int code = -1;
  std::string out;
  std::string err;
};

// Runs the command inside the test's own process, with string streams in place of standard output
// and standard error.
BuildRun build(const std::vector<std::string>& args) {
  std::ostringstream out;
  std::ostringstream err;
  BuildRun run;
  run.code = run_build(args, out, err);
  run.out = out.str();
  run.err = err.str();
  return run;
}

std::string header(const std::string& body) {
  return body.starts_with("title") || body.starts_with("Title") ? body
                                                                : "title: t\nauthor: w\n\n" + body;
}

// Line `wide_at`, counted from 1, shows 98 columns, 18 more than the 80 that fit. Its colour code
// takes three more characters of the source, so the caret belongs at 3 + 80 + 1 = 84 with a width
// of 18.
std::string article_lines(int count, int wide_at) {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    text += i == wide_at ? "|15" + std::string(98, 'x') : "|07line " + std::to_string(i);
    text += '\n';
  }
  return text;
}

TEST(WriterMistakes, EachGivesOneDiagnosticAtItsPlaceWithCaretAndHint) {
  // Columns count characters, not bytes, and colour codes count too: in "|07a • b" the bullet is
  // the sixth. The blank after \x01 keeps the b out of the hex escape. The wide line gives five
  // notes among 24 lines and none among 4.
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
      {"no empty line after the header", "title: t\nauthor: w\n|07one\n|07two: a colon\n|07three\n",
       "a.txt:3:1: error", "header-end", 1, 1, "put an empty line before line 3"},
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
    // A new folder for each row, so that no file or built pack is left over from the row before.
    testing::TempDir scratch;
    scratch.write("order", "a\n");
    scratch.write("a.txt", header(m.article));
    // Without colour the report is plain text and can be compared by position. The pack is built
    // in a folder inside the source folder.
    const BuildRun run = build({"--color=never", scratch.path().string(), scratch.file("pack")});
    // A warning alone builds the pack, which says so before the check's report.
    const bool error = m.place.ends_with("error");
    EXPECT_EQ(run.code, error ? 1 : 0);
    // The whole report goes to standard error, even when the build succeeds.
    EXPECT_EQ(run.out, "");
    std::vector<std::string> lines;
    std::istringstream text(run.err);
    for (std::string line; std::getline(text, line);) {
      if (!line.starts_with("built ")) lines.push_back(line);
    }
    // Has to stop the test here, as lines[0] and lines[2] are read below: a finding is its place,
    // the source line, then the carets.
    ASSERT_GE(lines.size(), 3u) << run.err;
    const std::string prefix = scratch.file("");
    // One character more than the place is compared, so the colon after "error" or "warning" is
    // checked too.
    EXPECT_EQ(lines[0].substr(0, prefix.size() + m.place.size() + 1), prefix + m.place + ":")
        << lines[0];
    EXPECT_TRUE(lines[0].ends_with(std::string(" [") + m.rule + "]")) << lines[0];
    // "    4 | text" then "      | ^~~": the caret under the columns at fault.
    const std::size_t bar = lines[2].find(" | ");
    ASSERT_NE(bar, std::string::npos) << lines[2];
    // Skipping the three characters of " | " leaves text that lines up with the source line. Index
    // 0 is then column 1, hence the `caret - 1` below.
    const std::string carets = lines[2].substr(bar + 3);
    EXPECT_EQ(carets.find('^'), m.caret - 1) << carets;
    // Counts from the caret to the end of the line, so anything printed after the last ~ would
    // fail as well.
    EXPECT_EQ(carets.size() - carets.find('^'), m.width) << carets;
    std::size_t notes = 0;
    std::size_t findings = 0;
    std::string hint;
    // Goes through the whole report, since a second finding further down would break the rule of
    // one mistake, one finding.
    for (const std::string& line : lines) {
      if (line.find(": note: ") != std::string::npos) ++notes;
      if (line.find(": error: ") != std::string::npos ||
          line.find(": warning: ") != std::string::npos) {
        ++findings;
      }
      if (line.starts_with("hint: ") && hint.empty()) hint = line;
    }
    EXPECT_EQ(findings, 1u) << run.err;
    EXPECT_EQ(notes, m.notes) << run.err;
    EXPECT_NE(hint.find(m.hint), std::string::npos) << run.err;
  }
}

TEST(WriterMistakes, AllowedFindingsAreLeftOutWhereTheWriterSaidSo) {
  // Two articles with a double code on each of their two lines: lines 4 and 5 of the files,
  // one further down where a header line is added.
  const std::string body = "|15|11 one\n|15|11 two\n";
  const struct {
    const char* name;
    std::string a_header;     // a.txt's extra header lines
    std::string a_line_note;  // put at the end of a.txt's line 5
    std::vector<std::string> options;
    std::vector<std::string> remaining;  // "FILE:LINE" of the double codes still reported
  } cases[] = {
      {"nothing allowed", "", "", {}, {"a.txt:4", "a.txt:5", "b.txt:4", "b.txt:5"}},
      {"the header allows one article", "allow: double-code\n", "", {}, {"b.txt:4", "b.txt:5"}},
      {"the header with a list", "allow: cut-code, double-code\n", "", {}, {"b.txt:4", "b.txt:5"}},
      {"a note allows one line",
       "",
       " \u27eaallow: double-code\u27eb",
       {},
       {"a.txt:4", "b.txt:4", "b.txt:5"}},
      {"another rule allowed",
       "allow: stale-text\n",
       "",
       {},
       {"a.txt:5", "a.txt:6", "b.txt:4", "b.txt:5"}},
      {"the command line allows everywhere", "", "", {"--allow", "double-code"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir scratch;
    scratch.write("order", "a\nb\n");
    // Written out instead of using `body`, because the note has to go before the last line end.
    scratch.write("a.txt", "title: a\nauthor: w\n" + c.a_header + "\n|15|11 one\n|15|11 two" +
                               c.a_line_note + "\n");
    scratch.write("b.txt", "title: b\nauthor: w\n\n" + body);
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"--color=never", scratch.path().string(), scratch.file("pack")});
    const BuildRun run = build(args);
    // A double code is a warning, so each row builds, whether its findings are allowed or not.
    EXPECT_EQ(run.code, 0) << run.err;
    std::vector<std::string> remaining;
    std::istringstream text(run.err);
    const std::string prefix = scratch.file("");
    for (std::string line; std::getline(text, line);) {
      // Keeps the first line of each double-code finding; source lines, carets, hints and other
      // rules are passed over.
      if (!line.ends_with("[double-code]") || !line.starts_with(prefix)) continue;
      const std::string place = line.substr(prefix.size());
      // Cuts at the second colon: "a.txt:4:4: warning..." has colons at 5 and 7, and the first 7
      // characters are "a.txt:4".
      remaining.push_back(place.substr(0, place.find(':', place.find(':') + 1)));
    }
    EXPECT_EQ(remaining, c.remaining) << run.err;
  }
  // The note is never text: build strips it, and the line is built as if it were not there.
  testing::TempDir scratch;
  scratch.write("order", "a\n");
  scratch.write("a.txt", "title: a\nauthor: w\n\n|15|11 x  \u27eaallow: double-code\u27eb\n");
  // --werror makes a warning fail the build, so code 0 means the allowed finding was not counted.
  const BuildRun stripped = build({"--werror", scratch.path().string(), scratch.file("pack")});
  ASSERT_EQ(stripped.code, 0) << stripped.err;
  // Binary, so that the \r\n line ends arrive unchanged for the comparison.
  std::ifstream data(scratch.file("pack/velra01.dat"), std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(data), {}};
  // The two blanks in front of the note are gone as well, so no trailing blanks are left in the
  // pack.
  EXPECT_EQ(bytes, "--^^--begin: a\r\n|15|11 x\r\n--^^--end: a\r\n\r\n");
}

TEST(WriterMistakes, AnAllowThatNamesNoRuleSaysWhichWasMeant) {
  testing::TempDir scratch;
  scratch.write("order", "a\n");
  scratch.write("a.txt", "title: a\nauthor: w\nallow: dubble-code\n\n|07x\n");
  const BuildRun header_allow =
      build({"--color=never", scratch.path().string(), scratch.file("pack")});
  EXPECT_EQ(header_allow.code, 1);
  EXPECT_NE(header_allow.err.find(scratch.file("a.txt") +
                                  ":3:8: error: \"dubble-code\" is no rule of check's [allow]"),
            std::string::npos)
      << header_allow.err;
  EXPECT_NE(header_allow.err.find("hint: did you mean \"double-code\"?"), std::string::npos)
      << header_allow.err;
  // The same wrong name as an option is a mistake in the command line, not in the source, and
  // exits with 2 instead of 1.
  const BuildRun option =
      build({"--allow", "dubble-code", scratch.path().string(), scratch.file("pack")});
  EXPECT_EQ(option.code, 2);
  EXPECT_NE(option.err.find("did you mean \"double-code\"?"), std::string::npos) << option.err;
}

}  // namespace
}  // namespace velra::pack
