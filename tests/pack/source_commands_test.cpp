// SPDX-License-Identifier: GPL-2.0-or-later
// velra-pack build and unpack as a writer runs them: files written or not, what is reported
// and where, and the exit codes.
#include "pack/source_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace velra::pack {
namespace {

struct CommandResult {
  int code = -1;
  std::string out;
  std::string err;
};

CommandResult build(const std::string& source, const std::string& pack) {
  std::ostringstream out;
  std::ostringstream err;
  const std::vector<std::string> args{source, pack};
  CommandResult run{run_build(args, out, err), out.str(), err.str()};
  return run;
}

TEST(BuildCommand, ChecksThePackItBuiltAndPointsAtTheSourceLine) {
  testing::TempDir scratch;
  scratch.write("order", "a\n");
  // Line 5 has six codes but runs to column 70: after Tab its codes leave text behind.
  scratch.write("a.txt",
                "title: t\nauthor: w\n\n|07fine\n"
                "|07a|07b|07c|07d|07e|07f and then a long stretch of text to the right edge\n");
  const CommandResult run = build(scratch.path().string(), scratch.file("out"));
  EXPECT_EQ(run.code, 1);
  // A pack that fails its check is never left where make would take it for built.
  EXPECT_FALSE(std::filesystem::exists(scratch.file("out/velra01.dat")));
  EXPECT_NE(run.err.find("nothing written"), std::string::npos) << run.err;
  EXPECT_NE(run.out.find(scratch.file("a.txt") + ":5:"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("[stale-text]"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("check: 1 error"), std::string::npos) << run.out;
}

TEST(BuildCommand, IndexFindingsPointAtTheHeaderLine) {
  testing::TempDir scratch;
  scratch.write("order", "a\n");
  scratch.write(
      "a.txt",
      "author: w\ntitle: a title that is much longer than the forty-two columns\n\n|07x\n");
  const CommandResult run = build(scratch.path().string(), scratch.file("out"));
  EXPECT_EQ(run.code, 0);
  // Character 43 of the title, after "title: ".
  EXPECT_NE(run.out.find(scratch.file("a.txt") + ":2:50: warning:"), std::string::npos) << run.out;
}

TEST(BuildCommand, ACleanSourceBuildsTheSameBytesEveryTime) {
  testing::TempDir scratch;
  scratch.write("order", "a\n");
  scratch.write("a.txt", "title: t\nauthor: w\n\n|07one\n|07two\n");
  ASSERT_EQ(build(scratch.path().string(), scratch.file("first")).code, 0);
  const CommandResult again = build(scratch.path().string(), scratch.file("second"));
  EXPECT_EQ(again.code, 0);
  EXPECT_NE(again.out.find("check: 0 errors, 0 warnings"), std::string::npos) << again.out;
  for (const char* file : {"velra01.ndx", "velra01.dat"}) {
    std::ifstream first(scratch.file(std::string("first/") + file), std::ios::binary);
    std::ifstream second(scratch.file(std::string("second/") + file), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(first), {}),
              std::string(std::istreambuf_iterator<char>(second), {}));
  }
}

TEST(BuildCommand, SourceErrorsWriteNothing) {
  testing::TempDir scratch;
  scratch.write("order", "a\n");
  scratch.write("a.txt", "title: price in €\nauthor: w\n\n");
  const CommandResult run = build(scratch.path().string(), scratch.file("out"));
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find(scratch.file("a.txt") + ":1:17: error:"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("nothing written"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(scratch.file("out")));
}

TEST(BuildCommand, AFailedWriteLeavesTheOldPackWhole) {
  testing::TempDir scratch;
  scratch.write("order", "a\n");
  scratch.write("a.txt", "title: t\nauthor: w\n\n|07one\n");
  std::filesystem::create_directories(scratch.file("out/velra01.dat"));  // cannot be replaced
  scratch.write("out/velra01.ndx", "old index");
  const CommandResult run = build(scratch.path().string(), scratch.file("out"));
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find(scratch.file("out/velra01.dat") + ": is a folder"), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("nothing written"), std::string::npos) << run.err;
  std::ifstream index(scratch.file("out/velra01.ndx"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(index), {}), "old index");
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(scratch.file("out"))) {
    left.push_back(entry.path().filename().string());
  }
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"velra01.dat", "velra01.ndx"}));
}

TEST(UnpackCommand, RefusesAPackItCannotHoldAndWritesNothing) {
  testing::TempDir scratch;
  scratch.write("velra01.ndx", "a\r\nt\r\nk\r\n");
  scratch.write("velra01.dat", "--^^--begin: k\r\nno end marker\r\n");
  std::ostringstream out;
  std::ostringstream err;
  const std::vector<std::string> args{scratch.path().string(), scratch.file("src")};
  EXPECT_EQ(run_unpack(args, out, err), 1);
  EXPECT_NE(err.str().find(scratch.file("velra01.dat") + ":1: error: the block has no end"),
            std::string::npos)
      << err.str();
  EXPECT_FALSE(std::filesystem::exists(scratch.file("src")));
}

}  // namespace
}  // namespace velra::pack
