// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/dos_text_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <utility>
#include <vector>

#include "core/run_time_error.h"
#include "support/temp_dir.h"

namespace velra {
namespace {

// Every line up to the end of the data, as a reader of the file sees them.
std::vector<std::string> lines_of(const std::string& path) {
  // The check and the read must alternate: past the end read_line still returns 0 and gives an
  // empty line, so only at_end can tell a real empty last line from the end of the data.
  DosTextFile file;
  EXPECT_EQ(file.open(path.c_str()), 0);
  std::vector<std::string> lines;
  for (;;) {
    bool end = false;
    EXPECT_EQ(file.at_end(end), 0);
    if (end) break;
    std::string_view line;
    EXPECT_EQ(file.read_line(line), 0);
    // A string_view does not own its characters, so the line is copied before the next read can
    // change what it points to.
    lines.emplace_back(line);
    // EXPECT does not leave the loop, so a reader whose at_end never turns true would run on; this
    // stops it after 100001 lines.
    if (lines.size() > 100000) break;
  }
  return lines;
}

// Input and expected lines are std::string so that they can hold NUL bytes; such cases need an
// explicit length, as a plain literal would end at the first NUL.
struct LineCase {
  const char* label;
  std::string bytes;
  std::vector<std::string> lines;
};

TEST(DosTextFile, SplitsLinesTheDosWay) {
  const std::string long_line(300, 'q');
  // In "a\r\n\nb\r\n" the CR ends "a", the LF right after it is dropped, and the second LF starts
  // the next line, giving "\nb". In "tw\x1ao" the escape stops before the o, which is no hex
  // digit, so byte 26 follows "tw".
  const std::vector<LineCase> cases = {
      {"CR LF ends a line", "one\r\ntwo\r\n", {"one", "two"}},
      {"CR alone ends a line", "one\rtwo\r", {"one", "two"}},
      {"lone LF is text", "one\ntwo\r\n", {"one\ntwo"}},
      {"LF right after CR is skipped once", "a\r\n\nb\r\n", {"a", "\nb"}},
      {"last line without CR is read", "one\r\ntwo", {"one", "two"}},
      {"byte 26 ends the data", "one\r\ntw\x1ao\r\nthree\r\n", {"one", "tw"}},
      {"byte 26 after a line end leaves nothing", "one\r\n\x1a", {"one"}},
      {"empty file has no lines", "", {}},
      {"empty lines count", "\r\n\r\nx\r\n", {"", "", "x"}},
      {"long line is cut to 255, rest skipped",
       long_line + "\r\nnext\r\n",
       {std::string(255, 'q'), "next"}},
      {"NUL bytes are text", std::string("a\0b\r\n", 5), {std::string("a\0b", 3)}},
  };
  testing::TempDir dir;
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(lines_of(dir.write("case.txt", c.bytes)), c.lines);
  }
}

TEST(DosTextFile, LinesAcrossBufferFillsReadTheSame) {
  // Line ends and CR LF pairs that straddle the buffer boundary must not change the lines.
  testing::TempDir dir;
  // The first CR sits at offset buffer_size - shift - 1. Shift 0 puts it last in the first buffer
  // with its LF in the next; shift 1 puts both just before the boundary. Shift 200 still leaves
  // the 255 expected characters only if buffer_size is at least 456.
  for (std::size_t shift : {0u, 1u, 2u, 3u, 200u}) {
    SCOPED_TRACE(shift);
    std::string bytes(DosTextFile::buffer_size - shift - 1, 'a');
    bytes += "\r\nsecond\r\n";
    // For these shifts a run of this length crosses a multiple of buffer_size, so skipping the
    // part beyond 255 characters has to carry on over a fill.
    bytes += std::string(DosTextFile::buffer_size, 'b');
    bytes += "\rthird";
    const std::vector<std::string> lines = lines_of(dir.write("big.txt", bytes));
    // Fatal, because the checks below index the four lines.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], std::string(255, 'a'));
    EXPECT_EQ(lines[1], "second");
    EXPECT_EQ(lines[2], std::string(255, 'b'));
    EXPECT_EQ(lines[3], "third");
  }
}

TEST(DosTextFile, CarriageReturnSearchTellsOfALineFeedBeforeIt) {
  using Search = const char* (*)(const char*, std::size_t, bool&);
  // Each search this processor can run: 16 bytes a step, and 32 and 64 where it has them.
  std::vector<std::pair<int, Search>> searches = {{16, find_carriage_return_16}};
#if defined(VELRA_WIDE_CR_SEARCH)
  // Calling a search wider than the processor supports would be an illegal instruction, so each is
  // added only when the reported width allows; a width of 64 runs all three.
  if (processor_search_width() >= 32) searches.emplace_back(32, find_carriage_return_avx2);
  if (processor_search_width() >= 64) searches.emplace_back(64, find_carriage_return_avx512);
#endif
  // Every place of the CR and of an LF around the steps of each search.
  std::vector<std::size_t> sizes;
  // Sizes 0 to 40 cover the empty text, one and two 16-byte steps, one 32-byte step and the
  // remainders around them; the next two ranges surround 64 and 128.
  for (std::size_t size = 0; size <= 40; ++size) sizes.push_back(size);
  for (std::size_t size = 60; size <= 68; ++size) sizes.push_back(size);
  for (std::size_t size = 126; size <= 130; ++size) sizes.push_back(size);
  for (const auto& [width, search] : searches) {
    for (const std::size_t size : sizes) {
      // A position equal to size means the character is absent, so the loops also cover texts
      // without a CR, without an LF, or without both.
      for (std::size_t cr = 0; cr <= size; ++cr) {
        for (std::size_t lf = 0; lf <= size; ++lf) {
          std::string text(size, 'x');
          if (cr < size) text[cr] = '\r';
          // When both fall on the same place the CR stays and the text has no LF.
          if (lf < size && lf != cr) text[lf] = '\n';
          bool feed_before = false;
          const char* found = search(text.data(), text.size(), feed_before);
          const std::size_t first_cr = text.find('\r');
          // An LF counts only before the first CR, or anywhere if there is no CR. With size 4 and
          // CR at 2, an LF at 1 must set the flag and an LF at 3 must not.
          const std::size_t searched = first_cr == std::string::npos ? size : first_cr;
          const bool right =
              (found == nullptr ? first_cr == std::string::npos
                                : static_cast<std::size_t>(found - text.data()) == first_cr) &&
              feed_before == (text.substr(0, searched).find('\n') != std::string::npos);
          if (!right) {
            FAIL() << width << " bytes a step, size " << size << ", CR at " << cr << ", LF at "
                   << lf;
          }
        }
      }
    }
  }
}

// The flag may err in one direction only: it must be true for a line that holds an LF, but may
// also be true for one that does not.
TEST(DosTextFile, TrackedLinesSayWhetherTheyHoldALineFeed) {
  const testing::TempDir dir;
  std::string bytes;
  std::vector<bool> holds;
  // Enough lines to cross buffer fills, where the reader says "maybe" and the caller looks.
  for (int n = 0; n < 30000; ++n) {
    const bool feed = n % 7 == 3;
    bytes += std::string(static_cast<std::size_t>(n % 23), 'a') + (feed ? "\nb" : "") + "\r\n";
    holds.push_back(feed);
  }
  const std::string path = dir.write("lines.txt", bytes);
  DosTextFile file;
  file.track_lone_feeds(true);
  ASSERT_EQ(file.open(path.c_str()), 0);
  int maybes = 0;
  for (std::size_t n = 0; n < holds.size(); ++n) {
    std::string_view line;
    ASSERT_EQ(file.read_line(line), 0);
    SCOPED_TRACE(n);
    if (holds[n]) {
      EXPECT_TRUE(file.line_had_lone_feed());
    } else if (file.line_had_lone_feed()) {
      ++maybes;
    }
  }
  // Only a line that crosses a fill may be a "maybe".
  EXPECT_LE(maybes, static_cast<int>(bytes.size() / DosTextFile::buffer_size) + 1);
}

// Reading past the end is no error, and repeating it changes nothing, so callers must ask at_end
// to know when to stop.
TEST(DosTextFile, PastTheEndGivesEmptyLines) {
  testing::TempDir dir;
  DosTextFile file;
  ASSERT_EQ(file.open(dir.write("one.txt", "only\r\n").c_str()), 0);
  std::string_view line;
  ASSERT_EQ(file.read_line(line), 0);
  EXPECT_EQ(line, "only");
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(file.read_line(line), 0);
    EXPECT_EQ(line, "");
  }
}

TEST(DosTextFile, OpenFailuresGiveDosErrorNumbers) {
  testing::TempDir dir;
  DosTextFile file;
  EXPECT_EQ(file.open(dir.file("missing.ndx").c_str()), dos_error::file_not_found);
  // A missing folder gives the same number as a missing file; path_not_found comes when a plain
  // file stands where a folder is needed.
  EXPECT_EQ(file.open(dir.file("no/such/dir.ndx").c_str()), dos_error::file_not_found);
  const std::string plain = dir.write("plain", "x");
  EXPECT_EQ(file.open((plain + "/inside").c_str()), dos_error::path_not_found);
  // Root is not held back by permission bits, so mode 0 would not make the open fail.
  if (::geteuid() != 0) {
    const std::string locked = dir.write("locked", "x");
    ::chmod(locked.c_str(), 0);
    EXPECT_EQ(file.open(locked.c_str()), dos_error::access_denied);
  }
  EXPECT_FALSE(file.is_open());
}

TEST(DosTextFile, OnlyAPlainFileOpensAndEachOpenChecksForBreakOnce) {
  testing::TempDir dir;
  ASSERT_EQ(::mkdir(dir.file("folder").c_str(), 0755), 0);
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0644), 0);
  // A device by a pack file's name, as a link to one would put it there.
  ASSERT_EQ(::symlink("/dev/null", dir.file("device").c_str()), 0);
  dir.write("plain", "line\r\n");
  struct KindCase {
    const char* name;
    int error;
  };
  const KindCase cases[] = {
      {"folder", dos_error::access_denied},
      {"fifo", dos_error::access_denied},
      {"device", dos_error::access_denied},
      {"plain", 0},
  };
  int calls = 0;
  DosTextFile file;
  file.set_call_check([](void* context) { ++*static_cast<int*>(context); }, &calls);
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset for each open, so the count of 1 shows that a refused open runs the check just as a
    // successful one does.
    calls = 0;
    EXPECT_EQ(file.open(dir.file(c.name).c_str()), c.error);
    EXPECT_EQ(file.is_open(), c.error == 0);
    EXPECT_EQ(calls, 1);
  }
  // The plain file's data comes with the first line, the next file call.
  std::string_view line;
  ASSERT_EQ(file.read_line(line), 0);
  EXPECT_EQ(line, "line");
  // One call for opening "plain" and one for the fill that read_line needed.
  EXPECT_EQ(calls, 2);
}

TEST(DosTextFile, FifoOrDeviceIsRefusedWithoutWaiting) {
  testing::TempDir dir;
  const std::string fifo = dir.file("velra01.dat");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  // Whatever checked the name before, the reader itself must not wait for a writer.
  DosTextFile file;
  // A blocking open of a FIFO for reading waits until a writer comes, so it runs on another thread
  // where the test can limit the wait.
  auto opened = std::async(std::launch::async, [&] { return file.open(fifo.c_str()); });
  if (opened.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    const int writer = ::open(fifo.c_str(), O_WRONLY);  // lets the open go on
    // The open must finish before FAIL returns from the test: the task uses file and fifo by
    // reference, and the future's destructor would wait for it anyway.
    opened.wait();
    ::close(writer);
    FAIL() << "opening a FIFO waited for a writer";
  }
  // get() also waits for the other thread to finish with file before is_open is asked here.
  EXPECT_EQ(opened.get(), dos_error::access_denied);
  EXPECT_FALSE(file.is_open());
  EXPECT_EQ(file.open("/dev/zero"), dos_error::access_denied);
}

TEST(DosTextFile, CallCheckRunsAtTheOpenAndEveryFillAndMayStopTheScan) {
  testing::TempDir dir;
  // One line longer than four buffers: a scan for its end must fill the buffer five times.
  const std::string path = dir.write("long", std::string(4 * DosTextFile::buffer_size + 9, 'z'));
  struct Count {
    int calls = 0;
    int stop_at = 0;  // 0: never
  };
  struct Stop {};
  const auto check = [](void* context) {
    Count& count = *static_cast<Count*>(context);
    // The count is raised before the comparison, so it is at least 1 and a stop_at of 0 never
    // matches.
    if (++count.calls == count.stop_at) throw Stop{};
  };
  Count count;
  DosTextFile file;
  file.set_call_check(check, &count);
  ASSERT_EQ(file.open(path.c_str()), 0);
  std::string_view line;
  ASSERT_EQ(file.read_line(line), 0);
  EXPECT_EQ(line.size(), DosTextFile::line_capacity);
  // The data has no CR, so the scan takes four full buffers and then the last 9 bytes: five fills
  // plus the open make 6, though only line_capacity characters are kept.
  EXPECT_EQ(count.calls, 6) << "the open and five fills";

  // Call 1 is the open, call 2 the first fill, and call 3 the second fill, so the exception leaves
  // from inside read_line.
  Count stopping{0, 3};
  file.set_call_check(check, &stopping);
  ASSERT_EQ(file.open(path.c_str()), 0);
  EXPECT_THROW((void)file.read_line(line), Stop);
  EXPECT_EQ(stopping.calls, 3);
}

TEST(RunTimeError, MessageNamesNumberAndPlace) {
  EXPECT_EQ(run_time_error_message(2, "opening the index file ./velra01.ndx"),
            "Runtime error 2 at opening the index file ./velra01.ndx.");
}

}  // namespace
}  // namespace velra
