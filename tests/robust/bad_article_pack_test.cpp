// SPDX-License-Identifier: GPL-2.0-or-later
// Data files a pack could ship with, opened in the viewer: each ends in the run-time error a
// user should see or in a correct viewer screen, and the scan stays in bounded memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "robust/peak_memory.h"
#include "robust/viewer_run.h"
#include "support/headless_program.h"

namespace velra {
namespace {

using testing::ViewerRun;

// Every line gets its CR LF, the last one too, so a marker in last place is still a complete line.
std::string crlf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// Both ends are included, and each line carries its own number, so a row on the screen tells which
// source line was kept.
std::string numbered_lines(int first, int last) {
  std::string bytes;
  for (int n = first; n <= last; ++n) bytes += "line " + std::to_string(n) + "\r\n";
  return bytes;
}

// Every key the viewer knows, then Esc; what is shown last is the article's end.
void scroll_everywhere_then_leave(ViewerRun& run) {
  for (std::uint8_t scan :
       {scan_code::down, scan_code::page_down, scan_code::page_down, scan_code::up,
        scan_code::page_up, scan_code::home, scan_code::left, scan_code::right, scan_code::end}) {
    run.machine.type_scan(scan);
  }
  run.machine.type(key_code::tab);
  run.machine.type(key_code::tab);
  run.machine.type(key_code::escape);
}

// No data file is written, so the key does not matter. rfind from position 0 can match only at the
// start: it checks the message's prefix and leaves open what follows "at".
TEST(BadArticlePack, DataFileMissingAtViewingTimeIsRunTimeErrorTwo) {
  ViewerRun run;
  const std::optional<ProgramEnded> ended = run.view("any");
  ASSERT_TRUE(ended.has_value());
  EXPECT_EQ(ended->exit_code, 2);
  EXPECT_EQ(ended->message.rfind("Runtime error 2 at ", 0), 0u) << ended->message;
}

TEST(BadArticlePack, DirectoryInPlaceOfTheDataFileIsAccessDenied) {
  ViewerRun run;
  std::filesystem::create_directory(run.data_path);
  const std::optional<ProgramEnded> ended = run.view("any");
  ASSERT_TRUE(ended.has_value());
  EXPECT_EQ(ended->exit_code, 5);
  EXPECT_EQ(ended->message.rfind("Runtime error 5 at ", 0), 0u) << ended->message;
}

// One data file and the screen it must lead to. Only the listed rows are compared: "" demands a
// blank row, while an empty list leaves the status as the only screen check.
struct BadData {
  const char* label;
  std::string bytes;
  std::string key;
  std::string status;             // after End
  std::vector<std::string> rows;  // text rows 1, 2, ... after End
};

TEST(BadArticlePack, MarkerTroubleEndsInACorrectScreen) {
  const std::string key = "moon";
  const BadData cases[] = {
      {"no begin marker: an empty article",
       crlf({"free", "text", "--^^--end: moon"}),
       key,
       "21 / 0",
       {"", ""}},
      {"no end marker: the article runs to the end of the data",
       crlf({"--^^--begin: moon", "one", "two"}),
       key,
       "21 / 2",
       {"one", "two", ""}},
      {"neither marker in an empty file", "", key, "21 / 0", {""}},
      {"markers with trailing blanks are text",
       crlf({"--^^--begin: moon ", "x", "--^^--begin: moon", "real", "--^^--end: moon ", "more",
             "--^^--end: moon"}),
       key,
       "21 / 3",
       {"real", "--^^--end: moon", "more", ""}},
      {"markers of other keys are text",
       crlf({"--^^--begin: moo", "--^^--begin: moonlight", "a", "--^^--begin: moon",
             "--^^--end: moonlight", "--^^--begin: MOON", "--^^--end: moon"}),
       key,
       "21 / 2",
       {"--^^--end: moonlight", "--^^--begin: MOON", ""}},
      {"byte 26 before the end marker ends the article",
       "--^^--begin: moon\r\nseen\r\n\x1a"
       "unseen\r\n--^^--end: moon\r\n",
       key,
       "21 / 1",
       {"seen", ""}},
      {"lone LF line ends make one long line",
       "--^^--begin: moon\r\na\nb\n--^^--end: moon\n",
       key,
       "21 / 1",
       {}},
      {"5000 lines keep the first 1199 and skip on to the end marker",
       "--^^--begin: moon\r\n" + numbered_lines(1, 5000) + "--^^--end: moon\r\n",
       key,
       "1199 / 1199",
       {"line 1179", "line 1180"}},
      {"5000 lines without an end marker",
       "--^^--begin: moon\r\n" + numbered_lines(1, 5000),
       key,
       "1199 / 1199",
       {"line 1179"}},
  };
  for (const BadData& c : cases) {
    SCOPED_TRACE(c.label);
    ViewerRun run;
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before view() opens the file. Binary mode keeps CR, LF and byte 26 as given.
    std::ofstream(run.data_path, std::ios::binary) << c.bytes;
    // The keys are queued first because view() returns only when the viewer has ended.
    scroll_everywhere_then_leave(run);
    const std::optional<ProgramEnded> ended = run.view(c.key);
    ASSERT_FALSE(ended.has_value()) << ended->message;
    EXPECT_TRUE(run.machine.impl.script.empty()) << "every key was read";
    EXPECT_NE(run.status().find(c.status), std::string::npos) << run.status();
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(run.row(static_cast<int>(i) + 1), c.rows[i]) << "row " << i + 1;
    }
  }
}

TEST(BadArticlePack, ArticleAtTheEndOfA512MiBFileIsFoundInBoundedMemory) {
  ViewerRun run;
  constexpr std::uintmax_t size = 512ull * 1024 * 1024;
  // The leading CR LF ends the long line of NULs; without it the begin marker would not stand on a
  // line of its own.
  const std::string tail = "\r\n--^^--begin: last\r\nfound it\r\n--^^--end: last\r\n";
  {
    // A hole reads as NUL bytes: one line of 512 MiB, then the article.
    std::ofstream out(run.data_path, std::ios::binary);
    // Seeking past the end and writing there leaves the hole. Starting tail.size() bytes early
    // makes the file end exactly at size.
    out.seekp(static_cast<std::streamoff>(size - tail.size()));
    out << tail;
  }
  ASSERT_EQ(std::filesystem::file_size(run.data_path), size);
  // Reset after the file is made and read again straight after view(), so the growth measured is
  // that of the scan.
  const std::optional<long> before_kib = testing::reset_peak_resident_kib();
  run.machine.type(key_code::escape);
  const std::optional<ProgramEnded> ended = run.view("last");
  const std::optional<long> peak_kib = testing::peak_resident_kib();
  // Removed before the next ASSERT, which would leave the test on failure with the huge file still
  // in place.
  std::filesystem::remove(run.data_path);
  ASSERT_FALSE(ended.has_value()) << ended->message;
  EXPECT_EQ(run.row(1), "found it");
  EXPECT_NE(run.status().find("21 / 1"), std::string::npos) << run.status();
  // The skip comes after the screen checks, so those count even where memory cannot be measured.
  // The limit below is 32 MiB, given in KiB.
  if (!before_kib || !peak_kib) GTEST_SKIP() << "no peak resident size in /proc";
  // The reader holds one 256 KiB buffer; the whole file would be 512 MiB.
  EXPECT_LT(*peak_kib - *before_kib, 32 * 1024) << "peak grew from " << *before_kib << " KiB";
}

}  // namespace
}  // namespace velra

namespace velra {
namespace {

using testing::HeadlessProgram;

// The same error reached through the menu: the index is there, so the list opens, and Enter on the
// second entry is the first use of the data file.
TEST(BadArticlePackFromTheMenu, DataFileMissingAtViewingTimeStopsWithErrorTwo) {
  HeadlessProgram run;
  run.write_index(testing::numbered_entries(3));
  run.type_scan(scan_code::down);
  run.type(key_code::enter);
  const ProgramEnded ended = run.run();
  EXPECT_EQ(ended.exit_code, 2);
  EXPECT_EQ(ended.message.rfind("Runtime error 2 at ", 0), 0u) << ended.message;
  EXPECT_NE(ended.message.find("velra01.dat"), std::string::npos) << ended.message;
}

TEST(BadArticlePackFromTheMenu, BrokenArticlesComeBackToTheSamePlaceInTheList) {
  HeadlessProgram run;
  // The key13 block has to be last in the data: with no end marker, it would take in whatever
  // block followed it.
  run.write_index(testing::numbered_entries(14));
  // key14 is too long, key13 has no end marker, key12 has no block at all.
  run.dir.write("velra01.dat", "--^^--begin: key14\r\n" + numbered_lines(1, 3000) +
                                   "--^^--end: key14\r\n--^^--begin: key13\r\nonly line\r\n");
  for (int i = 0; i < 13; ++i) run.type_scan(scan_code::down);  // entry 14, top 3
  // The first pass opens key14 where the highlight stands, and the next two move up one entry
  // each, to key13 and key12. End comes before Esc so that a frame shows the article's last lines.
  for (const int times : {0, 1, 1}) {
    for (int i = 0; i < times; ++i) run.type_scan(scan_code::up);
    run.type(key_code::enter);
    run.type_scan(scan_code::end);
    run.type(key_code::escape);
  }
  run.type(key_code::escape);
  const ProgramEnded ended = run.run();
  EXPECT_EQ(ended.exit_code, 0) << ended.message;
  // The selected entry is top + row: 3 + 11 = 14 at first, and after two moves up 3 + 9 = 12. An
  // article that lost the place in the list would change one of the two.
  EXPECT_EQ(run.program.menu.top, 3);
  EXPECT_EQ(run.program.menu.row, 9);
  // The exit show has replaced the articles by now, so all recorded frames are searched. Frame
  // rows count from 0, which makes text(0) the top row.
  const auto showed = [&run](std::string_view text) {
    return std::any_of(run.impl.frames.begin(), run.impl.frames.end(),
                       [text](const Frame& frame) { return frame.text(0).starts_with(text); });
  };
  EXPECT_TRUE(showed("only line")) << "key13 ran to the end of the data";
  EXPECT_TRUE(showed("line 1179")) << "End on key14 shows the last 21 of the 1199 kept";
}

}  // namespace
}  // namespace velra
