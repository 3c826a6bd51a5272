// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/pack_check.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "pack/check_rules.h"
#include "pack/exit_codes.h"
#include "pack/pack_commands.h"
#include "support/temp_dir.h"

namespace velra::pack {
namespace {

using testing::TempDir;

// Builds small packs on disk, runs the check on them and compares what it reports, first through
// check_pack and then through the check command with its exit codes and output streams. The
// helpers assemble the bytes piece by piece, so the line numbers in the expected findings follow
// from the order and size of the pieces. One test walks the table from bad_packs; the others look
// closer at notes, places, message text and the shipped pack. Where places are compared, findings
// first reduces the report to short strings. Tests that write files do so in temporary folders of
// their own and share just constant data.
std::string lines(const std::vector<std::string>& text) {
  std::string bytes;
  for (const std::string& line : text) bytes += line + "\r\n";
  return bytes;
}

std::string entry(const std::string& author, const std::string& title, const std::string& key) {
  return lines({author, title, key});
}

// The begin marker takes a line of its own, so text line n of the first block is line n+1 of the
// data file. A block with one text line is three lines long, which puts a block after it at dat:4.
// With no text the end marker follows the begin marker directly.
std::string block(const std::string& key, const std::vector<std::string>& text) {
  std::vector<std::string> all = {"--^^--begin: " + key};
  all.insert(all.end(), text.begin(), text.end());
  all.push_back("--^^--end: " + key);
  return lines(all);
}

// "ndx:LINE:COLUMN rule" or "dat:...": the file, the place and the rule of a finding.
std::vector<std::string> findings(const CheckReport& report) {
  // The report's order is kept, because the tests compare the sequence as well as the set.
  std::vector<std::string> out;
  for (const Diagnostic& d : report.diagnostics) {
    // The folder part of the path differs from run to run, so just the kind of file is kept; a
    // name that does not end in .ndx counts as dat.
    const std::string file = d.file.ends_with(".ndx") ? "ndx" : "dat";
    out.push_back(file + ":" + std::to_string(d.line) + ":" + std::to_string(d.column) + " " +
                  std::string(d.rule));
  }
  return out;
}

// One item a line lets a failed comparison of two lists print as text that can be compared line by
// line. Order and repeats survive the joining, so they are compared too.
std::string joined(const std::vector<std::string>& list) {
  std::string text;
  for (const std::string& item : list) text += item + "\n";
  return text;
}

// One row of the table: the bytes of both files and the findings they must give, in report order.
// An empty expected list means the check has to stay silent.
struct BadPack {
  const char* name;
  std::string index;
  std::string data;
  std::vector<std::string> expected;
};

std::string many_entries(int count) {
  std::string bytes;
  for (int i = 1; i <= count; ++i) bytes += entry("a", "t", "k" + std::to_string(i));
  return bytes;
}

// Uses the same keys as many_entries, so with equal counts each entry finds its block and no
// unknown-key finding joins the expected one.
std::string many_blocks(int count) {
  std::string bytes;
  for (int i = 1; i <= count; ++i) bytes += block("k" + std::to_string(i), {"x"});
  return bytes;
}

// Numbering from 1 keeps the lines distinct and matches the way article lines are counted; all are
// short enough to stay clear of the width rules.
std::vector<std::string> numbered_lines(int count) {
  std::vector<std::string> text;
  for (int i = 1; i <= count; ++i) text.push_back("line " + std::to_string(i));
  return text;
}

// Twenty short lines, then `last` as line 21, which the bottom text row shows.
std::vector<std::string> with_bottom_line(const std::string& last) {
  std::vector<std::string> text = numbered_lines(20);
  text.push_back(last);
  return text;
}

// Line 1 fills 79 columns; line 21, a page further, blanks 3 columns short: only PgDn puts
// one on the other's row.
std::vector<std::string> page_below_long_line() {
  std::vector<std::string> text = numbered_lines(41);
  text[0] = std::string(79, 'p');
  // These are 63 bytes but 60 visible characters, as the code takes three bytes and shows nothing.
  // The finding is placed just past the last byte, at column 64.
  text[20] = "|14" + std::string(60, 'c');
  return text;
}

// The index for rows whose fault is in the data file: three valid lines with the key "a", so a
// block with that key is all the data needs to match it.
const std::string one_entry = entry("Ann", "A title", "a");

// Each row lists all its findings, side effects included: an end marker without a begin also
// leaves the index key without a block, so ndx:3:1 comes along. In the rows that expect both
// kinds, index findings stand before data findings. Columns count from 1 and point at the first
// character over a limit: a title of 43 characters is flagged at column 43, and a line of 180 at
// columns 81 and 180. When adding a row, work out the line from the pieces: "a" with one text line
// puts that text on dat:2.
std::vector<BadPack> bad_packs() {
  return {
      {"clean", one_entry, "free text\r\n" + block("a", {"|14Hello", "plain"}), {}},
      {"index of no entries", "", block("a", {"x"}), {"ndx:1:1 empty-index"}},
      {"last entry short of lines",
       one_entry + lines({"Bob"}),
       block("a", {"x"}),
       {"ndx:4:1 short-entry"}},
      {"more than 50 entries", many_entries(51), many_blocks(51), {"ndx:151:1 too-many-entries"}},
      {"key without block", entry("Ann", "T", "nope"), block("a", {"x"}), {"ndx:3:1 unknown-key"}},
      {"empty key", entry("Ann", "T", ""), block("a", {"x"}), {"ndx:3:1 empty-key"}},
      {"same key twice",
       one_entry + entry("Bob", "Other", "a"),
       block("a", {"x"}),
       {"ndx:6:1 duplicate-key"}},
      {"key past the viewer frame's border",
       entry("Ann", "T", std::string(69, 'k')),
       block(std::string(69, 'k'), {"x"}),
       {"ndx:3:69 long-key"}},
      {"title past the blanked area",
       entry("Ann", std::string(43, 't'), "a"),
       block("a", {"x"}),
       {"ndx:2:43 long-title"}},
      {"title past column 80",
       entry("Ann", std::string(69, 't'), "a"),
       block("a", {"x"}),
       {"ndx:2:69 title-wraps"}},
      {"author past the blanked area",
       entry(std::string(30, 'n'), "T", "a"),
       block("a", {"x"}),
       {"ndx:1:1 long-author"}},
      {"author centred past column 80",
       entry(std::string(78, 'n'), "T", "a"),
       block("a", {"x"}),
       {"ndx:1:1 author-misplaced"}},
      {"author too long to centre",
       entry(std::string(79, 'n'), "T", "a"),
       block("a", {"x"}),
       {"ndx:1:1 author-misplaced"}},
      {"bytes that act on the screen in the index",
       entry("Ann\x07", "A\ttitle", "a"),
       block("a", {"x"}),
       {"ndx:1:4 control-char", "ndx:2:2 tab"}},
      {"index with LF line ends",
       "Ann\nT\na\n",
       block("a", {"x"}),
       {"ndx:1:1 lf-line-ends", "ndx:1:1 short-entry"}},
      {"begin marker never ends",
       one_entry,
       lines({"--^^--begin: a", "x", "y"}),
       {"dat:1:1 missing-end"}},
      {"end marker with no begin",
       one_entry,
       lines({"text", "--^^--end: a"}),
       {"ndx:3:1 unknown-key", "dat:2:1 missing-begin"}},
      {"second block with the key",
       one_entry,
       block("a", {"x"}) + block("a", {"y"}),
       {"dat:4:1 duplicate-block"}},
      {"begin marker inside its block",
       one_entry,
       lines({"--^^--begin: a", "--^^--begin: a", "--^^--end: a"}),
       {"dat:2:1 nested-marker"}},
      {"marker look-alikes",
       one_entry,
       lines({"--^^--begin: a ", "--^^--BEGIN: a", "--^^--begin: a", "x", "--^^--End: a",
              "--^^--end: a"}),
       {"dat:1:1 marker-lookalike", "dat:2:1 marker-lookalike", "dat:5:1 marker-lookalike"}},
      {"article of no lines", one_entry, block("a", {}), {"dat:1:1 empty-article"}},
      {"article over 1199 lines",
       one_entry,
       block("a", numbered_lines(1200)),
       {"dat:1201:1 too-many-lines"}},
      {"line over 179 characters",
       one_entry,
       block("a", {std::string(70, 'x') + "\r\n" + std::string(180, 'y')}),
       {"dat:3:81 wide-line", "dat:3:180 long-line"}},
      {"line over 255 characters",
       one_entry,
       block("a", {std::string(300, 'y')}),
       {"dat:2:81 wide-line", "dat:2:180 long-line"}},
      {"byte 26 before the end",
       one_entry,
       block("a", {"x"}) + "\x1a" + "after\r\n",
       {"dat:4:1 early-end"}},
      {"byte 26 as the last byte", one_entry, block("a", {"x"}) + "\x1a", {}},
      {"data file with LF line ends",
       one_entry,
       "--^^--begin: a\nx\n--^^--end: a\n",
       {"ndx:3:1 unknown-key", "dat:1:1 marker-lookalike", "dat:1:1 lf-line-ends"}},
      {"lone LF in an article line", one_entry, block("a", {"one\ntwo"}), {"dat:2:4 lone-lf"}},
      {"control bytes",
       one_entry,
       block("a", {"ring\x07", "back\x08", "tab\there"}),
       {"dat:2:5 control-char", "dat:3:5 control-char", "dat:4:4 tab"}},
      {"UTF-8 in a code page 437 pack",
       one_entry,
       block("a", {"caf\xc3\xa9 and na\xc3\xafve", "\xe2\x80\x9cquoted\xe2\x80\x9d",
                   "\xc9\xcd\xcd\xbb box art stays quiet \xdb\xdb\xb2\xb1\xb0"}),
       {"dat:2:4 utf8-lookalike", "dat:3:1 utf8-lookalike"}},
      {"two codes in a row",
       one_entry,
       block("a", {"|15|11 shows as text"}),
       {"dat:2:4 double-code"}},
      {"codes that change nothing",
       one_entry,
       block("a", {"|16 |1a |B8 |Bx"}),
       {"dat:2:1 swallowed-code", "dat:2:5 swallowed-code", "dat:2:9 swallowed-code",
        "dat:2:13 swallowed-code"}},
      {"code cut by the line end", one_entry, block("a", {"text |1"}), {"dat:2:6 cut-code"}},
      {"bar without a code is text", one_entry, block("a", {"a|b |x || end|"}), {}},
      {"line wider than the screen",
       one_entry,
       block("a", {std::string(80, 'w'), "|14" + std::string(80, 'w'), std::string(81, 'w')}),
       {"dat:4:81 wide-line"}},
      {"line of 80 columns on the bottom row",
       one_entry,
       block("a", with_bottom_line(std::string(80, 'w'))),
       {"dat:22:81 frame-overwrite"}},
      {"coded line past column 80 only after Tab",
       one_entry,
       block("a", with_bottom_line("|14" + std::string(77, 'w'))),
       {"dat:22:81 stale-text", "dat:22:81 frame-overwrite"}},
      {"coded line a page below a long line",
       one_entry,
       block("a", page_below_long_line()),
       {"dat:22:64 stale-text"}},
      {"coded line with text in its last columns",
       one_entry,
       block("a", {"|14" + std::string(76, 'x')}),
       {"dat:2:80 stale-text"}},
  };
}

TEST(PackCheck, EachBadPackGivesExactlyItsFindings) {
  for (const BadPack& pack : bad_packs()) {
    SCOPED_TRACE(pack.name);
    // A fresh folder for each row keeps the files of one row from being read in the next.
    TempDir dir;
    dir.write("velra01.ndx", pack.index);
    dir.write("velra01.dat", pack.data);
    const CheckReport report = check_pack(dir.path().string());
    // An unreadable pack has no findings worth comparing, and for rows that expect none an empty
    // report would otherwise look like success.
    ASSERT_TRUE(report.readable) << report.failure;
    // The whole list is compared, so an extra finding fails the row just as a missing one does.
    EXPECT_EQ(joined(findings(report)), joined(pack.expected));
    // Each finding names a rule that --allow and "allow:" take, and says how to mend it.
    for (const Diagnostic& d : report.diagnostics) {
      EXPECT_TRUE(is_check_rule(d.rule)) << d.rule;
      EXPECT_FALSE(d.hint.empty()) << d.rule;
    }
  }
}

TEST(PackCheck, StaleTextIsFoundWhenScrollingAndAfterTab) {
  // Row 1 shows the long plain line, then on scrolling down the coded line, which blanks 3
  // columns short; the same coded line after Tab shows only blanks there, so nothing stale.
  std::vector<std::string> text = {std::string(79, 'p'), "|14" + std::string(60, 'c')};
  for (int i = 0; i < 21; ++i) text.push_back("filler");
  TempDir dir;
  dir.write("velra01.ndx", one_entry);
  dir.write("velra01.dat", block("a", text));
  const CheckReport report = check_pack(dir.path().string());
  ASSERT_EQ(findings(report), std::vector<std::string>{"dat:3:64 stale-text"});
  const std::string& message = report.diagnostics.front().message;
  // The blanks stop at column 77, three short of 80, and the long line filled 79 columns, so its
  // characters stay visible in 78 and 79; column 80 held none.
  EXPECT_NE(message.find("columns 78-79 "), std::string::npos) << message;
  EXPECT_NE(message.find("when scrolling down"), std::string::npos) << message;
  // The text left there is the long line's, on line 2 of the file: a note points there.
  const Diagnostic& stale = report.diagnostics.front();
  ASSERT_EQ(stale.notes.size(), 1u);
  EXPECT_EQ(stale.notes.front().line, 2u);
  // The line that causes the stale text is also given as plain numbers, apart from the note's
  // wording, and both have to name the same line.
  EXPECT_EQ(stale.caused_by_lines, std::vector<std::size_t>{2});
  // Tab leaves nothing stale in this article, so a message that mentioned it would send the writer
  // after the wrong key.
  EXPECT_EQ(message.find("Tab"), std::string::npos) << message;
}

TEST(PackCheck, ByteTwentySixIsOneErrorWithWhatItCutsAsNotes) {
  // The first article is cut by the byte, the second lies wholly after it.
  TempDir dir;
  dir.write("velra01.ndx", entry("ann", "first", "a") + entry("ann", "second", "b"));
  dir.write("velra01.dat",
            "--^^--begin: a\r\npress \x1a on\r\n--^^--end: a\r\n" + block("b", {"text"}));
  const CheckReport report = check_pack(dir.path().string());
  // The byte follows the six characters of "press ", hence column 7. Its consequences, a block
  // without an end and a key without a block, must not appear as findings of their own; they are
  // expected as notes.
  ASSERT_EQ(findings(report), std::vector<std::string>{"dat:2:7 early-end"});
  const std::vector<Note>& notes = report.diagnostics.front().notes;
  ASSERT_EQ(notes.size(), 2u);
  // The file names carry the temporary folder in front, so just their ends are compared.
  EXPECT_TRUE(notes[0].file.ends_with("velra01.dat"));
  EXPECT_EQ(notes[0].line, 1u);  // the begin marker of the block cut short
  EXPECT_TRUE(notes[1].file.ends_with("velra01.ndx"));
  EXPECT_EQ(notes[1].line, 6u);  // the key whose block lies after the byte
}

TEST(PackCheck, PlacesFollowEditorLinesPastLoneLineFeedsAndCarriageReturns) {
  // velra reads "one\ntwo" as one line; an editor shows two, so the next finding is on line 4.
  TempDir dir;
  dir.write("velra01.ndx", one_entry);
  dir.write("velra01.dat", block("a", {"one\ntwo", "|16"}));
  // The index written above stays in place while the data file is replaced twice below, and each
  // check_pack call reads the folder anew.
  EXPECT_EQ(findings(check_pack(dir.path().string())),
            (std::vector<std::string>{"dat:2:4 lone-lf", "dat:4:1 swallowed-code"}));
  // A lone CR ends velra's line but not the editor's: the code after it is on line 2.
  dir.write("velra01.dat", block("a", {"one\r|16", "|16"}));
  EXPECT_EQ(findings(check_pack(dir.path().string())),
            (std::vector<std::string>{"dat:2:5 swallowed-code", "dat:3:1 swallowed-code"}));
  // Past the 255 characters velra reads, a lone LF still starts an editor line.
  dir.write("velra01.dat", block("a", {std::string(279, 'y') + "\ntail", "|16"}));
  EXPECT_EQ(findings(check_pack(dir.path().string())),
            (std::vector<std::string>{"dat:2:81 wide-line", "dat:2:180 long-line",
                                      "dat:4:1 swallowed-code"}));
}

TEST(PackCheck, MessagesQuotePackBytesAsGlyphsNeverAsControlBytes) {
  // A terminal escape in a key, and a direction override that would turn the text around.
  TempDir dir;
  // No block has the escape sequence as its key, so the unknown-key message has to quote it. The
  // valid entry after it keeps block "a" in use.
  dir.write("velra01.ndx", entry("Ann", "T", "\x1b[2J") + one_entry);
  dir.write("velra01.dat", block("a", {"x\xe2\x80\xaey"}));
  const CheckReport report = check_pack(dir.path().string());
  EXPECT_EQ(findings(report),
            (std::vector<std::string>{"ndx:3:1 unknown-key", "dat:2:2 utf8-lookalike"}));
  for (const Diagnostic& d : report.diagnostics) {
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and fail
    // the comparison although they are no control bytes.
    for (const char ch : d.message) EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << d.message;
    // The three bytes of the direction override are all above 0x20 and pass the test before, so
    // the sequence has to be searched for by itself.
    EXPECT_EQ(d.message.find("\xe2\x80\xae"), std::string::npos) << d.message;
  }
}

TEST(PackCheck, ShippedPackHasNoErrorsAndNoStaleText) {
  const CheckReport report = check_pack(VELRA_PACK);
  ASSERT_TRUE(report.readable) << report.failure;
  // Without this, a check that counted no such draws at all would still pass the loop below, which
  // just shows that none of them became a finding.
  EXPECT_GT(report.stale_text_draws, 0u);
  for (const Diagnostic& d : report.diagnostics) {
    // The pipes article shows a code as text the one way there is: right after another code.
    EXPECT_EQ(d.rule, "double-code") << format_diagnostic(d, false);
    EXPECT_EQ(d.severity, Severity::warning) << format_diagnostic(d, false);
  }
}

// The starting code of -1 marks a run whose result was not stored. The unnamed namespace keeps
// this type apart from the one with the same name in the command tests.
struct CommandRun {
  int code = -1;
  std::string out;
  std::string err;
};

// Goes through run_velra_pack with "check" put in front, so option parsing and command lookup are
// tested too. The arguments are views, so the strings behind them must outlive the call.
CommandRun check(std::vector<std::string_view> args) {
  std::ostringstream out;
  std::ostringstream err;
  args.insert(args.begin(), "check");
  CommandRun run;
  run.code = run_velra_pack(args, out, err);
  run.out = out.str();
  run.err = err.str();
  return run;
}

TEST(PackCheckCommand, ExitCodeAndSummarySayHowCleanThePackIs) {
  TempDir clean;
  clean.write("velra01.ndx", one_entry);
  clean.write("velra01.dat", block("a", {"fine"}));
  TempDir warned;
  warned.write("velra01.ndx", one_entry);
  warned.write("velra01.dat", block("a", {"|16 swallowed"}));
  TempDir broken;
  broken.write("velra01.ndx", entry("Ann", "T", "nope"));
  broken.write("velra01.dat", block("a", {"x"}));
  // Named copies are needed because the commands get views of them, and the expected messages are
  // built from the same text.
  const std::string clean_dir = clean.path().string();
  const std::string warned_dir = warned.path().string();
  const std::string broken_dir = broken.path().string();

  const CommandRun ok = check({clean_dir});
  EXPECT_EQ(ok.code, exit_clean);
  EXPECT_EQ(ok.err, clean_dir + ": clean, no errors or warnings\n");

  const CommandRun warning = check({warned_dir});
  // A warning alone leaves the exit code at clean; the summary line is what tells the two runs
  // apart.
  EXPECT_EQ(warning.code, exit_clean);
  // Cuts the message after its first colon followed by a space, which comes after the column, so
  // path, line and column are compared exactly while the wording stays free.
  EXPECT_EQ(warning.err.substr(0, warning.err.find(": ") + 2), warned_dir + "/velra01.dat:2:1: ");
  EXPECT_NE(warning.err.find(": warning: "), std::string::npos);
  EXPECT_NE(warning.err.find("[swallowed-code]\n"), std::string::npos) << warning.err;
  EXPECT_TRUE(warning.err.ends_with("\n" + warned_dir + ": 0 errors, 1 warning\n")) << warning.err;
  EXPECT_TRUE(warning.out.empty()) << warning.out;

  // The same folder as before: the option turns its one warning into an error, which changes the
  // label, the counts and the exit code.
  const CommandRun werror = check({"--werror", warned_dir});
  EXPECT_EQ(werror.code, exit_errors);
  EXPECT_NE(werror.err.find(": error: "), std::string::npos);
  EXPECT_TRUE(werror.err.ends_with(": 1 error, 0 warnings\n")) << werror.err;

  const CommandRun error = check({broken_dir});
  EXPECT_EQ(error.code, exit_errors);
  // Searching backwards from position 0 can match just at the start, so a result of 0 means the
  // output begins with this text.
  EXPECT_EQ(error.err.rfind(broken_dir + "/velra01.ndx:3:1: error: ", 0), 0u) << error.err;
  EXPECT_TRUE(error.out.empty());
}

TEST(PackCheckCommand, UnreadablePackExitsTwoNamingTheFile) {
  TempDir no_index;
  no_index.write("velra01.dat", "x\r\n");
  TempDir no_data;
  no_data.write("velra01.ndx", one_entry);
  TempDir index_is_folder;
  // A folder under the index's name exists but cannot be read as a file, which has to be told
  // apart from a missing file.
  std::filesystem::create_directory(index_is_folder.path() / "velra01.ndx");
  index_is_folder.write("velra01.dat", "x\r\n");
  const struct {
    const char* name;
    std::string folder;
    // Part of the message, beginning with the file at fault. The last row stops at "no such",
    // which leaves open how a missing folder is worded.
    std::string named;
  } cases[] = {
      {"no index", no_index.path().string(), "velra01.ndx: no such file"},
      {"no data file", no_data.path().string(), "velra01.dat: no such file"},
      {"index is a folder", index_is_folder.path().string(), "velra01.ndx: access denied"},
      {"no such folder", no_index.file("missing"), "missing/velra01.ndx: no such"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CommandRun run = check({c.folder});
    // This code differs in meaning from exit_errors: the pack could not be judged, so nothing is
    // said about its contents.
    EXPECT_EQ(run.code, exit_cannot_run);
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace velra::pack
