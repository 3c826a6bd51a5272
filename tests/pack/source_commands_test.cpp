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

#include "support/folder_snapshot.h"
#include "support/full_disk.h"
#include "support/temp_dir.h"

namespace velra::pack {
namespace {

// Runs the build and unpack commands on small folders and looks at three things: the exit code,
// the messages and what is left on disk. The build tests follow a source through building, the
// check of the built pack and the writing of both files, and make each stage fail in turn. After a
// failure they expect "nothing written" and an output folder that is untouched or absent. The
// unpack tests ask the same of the source folder. Old contents and snapshots are taken before the
// run under test, since the comparison afterwards rests on them.
struct CommandResult {
  int code = -1;
  std::string out;
  std::string err;
};

CommandResult build(const std::string& source, const std::string& pack) {
  std::ostringstream out;
  std::ostringstream err;
  const std::vector<std::string> args{source, pack};
  // Braces evaluate their parts from left to right, so the command has finished before the two
  // streams are read. With parentheses the order would not be fixed and the text could come out
  // empty.
  CommandResult run{run_build(args, out, err), out.str(), err.str()};
  return run;
}

TEST(BuildCommand, ChecksThePackItBuiltAndPointsAtTheSourceLine) {
  testing::TempDir scratch;
  // The order file names the articles one to a line, without the .txt of their files.
  scratch.write("order", "a\n");
  // Line 5 has six codes but runs to column 70: after Tab its codes leave text behind.
  scratch.write("a.txt",
                "title: t\nauthor: w\n\n|07fine\n"
                "|07a|07b|07c|07d|07e|07f and then a long stretch of text to the right edge\n");
  // The output folder lies inside the source folder here; files the order does not name do not get
  // in the way of a build.
  const CommandResult run = build(scratch.path().string(), scratch.file("out"));
  EXPECT_EQ(run.code, 1);
  // A pack that fails its check is never left where make would take it for built.
  EXPECT_FALSE(std::filesystem::exists(scratch.file("out/velra01.dat")));
  EXPECT_NE(run.err.find("nothing written"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(scratch.file("a.txt") + ":5:"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("[stale-text]"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("check: 1 error"), std::string::npos) << run.err;
}

TEST(BuildCommand, IndexFindingsPointAtTheHeaderLine) {
  testing::TempDir scratch;
  scratch.write("order", "a\n");
  scratch.write(
      "a.txt",
      "author: w\ntitle: a title that is much longer than the forty-two columns\n\n|07x\n");
  const CommandResult run = build(scratch.path().string(), scratch.file("out"));
  // A warning does not stop the build, unlike the error in the test before.
  EXPECT_EQ(run.code, 0);
  // Character 43 of the title, after "title: ".
  EXPECT_NE(run.err.find(scratch.file("a.txt") + ":2:50: warning:"), std::string::npos) << run.err;
}

TEST(BuildCommand, ACleanSourceBuildsTheSameBytesEveryTime) {
  testing::TempDir scratch;
  scratch.write("order", "a\n");
  scratch.write("a.txt", "title: t\nauthor: w\n\n|07one\n|07two\n");
  ASSERT_EQ(build(scratch.path().string(), scratch.file("first")).code, 0);
  // A second folder is used so that both results exist side by side for the comparison; the first
  // one now lies in the source folder and must not change the outcome.
  const CommandResult again = build(scratch.path().string(), scratch.file("second"));
  EXPECT_EQ(again.code, 0);
  EXPECT_NE(again.err.find("check: 0 errors, 0 warnings"), std::string::npos) << again.err;
  for (const char* file : {"velra01.ndx", "velra01.dat"}) {
    // Binary mode and stream buffer iterators take each byte as it is, with no white space
    // skipped.
    std::ifstream first(scratch.file(std::string("first/") + file), std::ios::binary);
    std::ifstream second(scratch.file(std::string("second/") + file), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(first), {}),
              std::string(std::istreambuf_iterator<char>(second), {}));
  }
}

TEST(BuildCommand, SaysHowManyArticlesItBuiltInTheRightNumber) {
  struct Case {
    const char* order;
    const char* summary;
  };
  // The menu count stays at 1 in both rows while the article count changes, which shows that the
  // two are counted apart.
  for (const Case& c : {Case{"a\n", ": 1 article, 1 in the menu\n"},
                        Case{"a\nb\n", ": 2 articles, 1 in the menu\n"}}) {
    SCOPED_TRACE(c.order);
    testing::TempDir scratch;
    scratch.write("order", c.order);
    scratch.write("a.txt", "title: t\nauthor: w\n\n|07one\n");
    // The second article, where the order names it, stays out of the menu.
    if (std::string(c.order).find('b') != std::string::npos)
      scratch.write("b.txt", "title: u\nauthor: w\nmenu: no\n\n|07two\n");
    const CommandResult run = build(scratch.path().string(), scratch.file("out"));
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.err.find(c.summary), std::string::npos) << run.err;
  }
}

TEST(BuildCommand, SourceErrorsWriteNothing) {
  testing::TempDir scratch;
  scratch.write("order", "a\n");
  scratch.write("a.txt", "title: price in €\nauthor: w\n\n");
  const CommandResult run = build(scratch.path().string(), scratch.file("out"));
  EXPECT_EQ(run.code, 1);
  // The column counts characters: "title: price in " has 16, so the sign that cannot be encoded is
  // at 17.
  EXPECT_NE(run.err.find(scratch.file("a.txt") + ":1:17: error:"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("nothing written"), std::string::npos);
  // Not even the folder may be made, since the error is found before there is anything to write.
  EXPECT_FALSE(std::filesystem::exists(scratch.file("out")));
}

TEST(BuildCommand, AFailedWriteLeavesTheOldPackWhole) {
  testing::TempDir scratch;
  scratch.write("order", "a\n");
  scratch.write("a.txt", "title: t\nauthor: w\n\n|07one\n");
  std::filesystem::create_directories(scratch.file("out/velra01.dat"));  // cannot be replaced
  // This file could be replaced, so it shows whether the build gives up the pair as a whole or
  // leaves a new index beside old data.
  scratch.write("out/velra01.ndx", "old index");
  const CommandResult run = build(scratch.path().string(), scratch.file("out"));
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find(scratch.file("out/velra01.dat") + ": is a folder"), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("nothing written"), std::string::npos) << run.err;
  std::ifstream index(scratch.file("out/velra01.ndx"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(index), {}), "old index");
  std::vector<std::string> left;
  // Lists the folder to catch temporary files left behind by the failed write.
  for (const auto& entry : std::filesystem::directory_iterator(scratch.file("out"))) {
    left.push_back(entry.path().filename().string());
  }
  // A directory is listed in no fixed order, so the names are sorted before they are compared.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"velra01.dat", "velra01.ndx"}));
}

// A clean source of one article, and the pack it builds, for tests that need an old pack.
void write_clean_source(const testing::TempDir& scratch) {
  // Callers create the src folder before this runs. Keeping the source in a folder of its own
  // leaves room for the pack folders beside it.
  scratch.write("src/order", "a\n");
  scratch.write("src/a.txt", "title: t\nauthor: w\n\n|07one\n");
}

// A link planted in the pack folder, at the name of a file build writes or of a temporary
// file a writer might use, is never written through and never left in a pack file's place.
TEST(BuildCommand, NeverWritesThroughALinkPlantedAtAnyName) {
  for (const char* planted : {"velra01.ndx", "velra01.dat", "velra01.ndx.new", "velra01.dat.new",
                              "velra01.ndx.tmp", ".velra01.dat.swp"}) {
    SCOPED_TRACE(planted);
    testing::TempDir scratch;
    std::filesystem::create_directories(scratch.path() / "src");
    write_clean_source(scratch);
    testing::write_old_file(scratch.path() / "bashrc", "the user's own file");
    // Taken before the build, so a write through the link would show up as a changed state.
    const testing::EntryState target = testing::entry_state(scratch.path() / "bashrc");
    // A pack built with no link around gives the bytes the real run has to match.
    ASSERT_EQ(build(scratch.file("src"), scratch.file("clean")).code, 0);
    std::filesystem::create_directories(scratch.path() / "out");
    std::filesystem::create_symlink(scratch.path() / "bashrc", scratch.path() / "out" / planted);
    const CommandResult run = build(scratch.file("src"), scratch.file("out"));
    // The planted link must not stop the build either: it has to succeed and put real files in
    // place.
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(testing::entry_state(scratch.path() / "bashrc"), target);
    for (const char* file : {"velra01.ndx", "velra01.dat"}) {
      EXPECT_FALSE(std::filesystem::is_symlink(scratch.path() / "out" / file)) << file;
      EXPECT_EQ(testing::file_bytes(scratch.path() / "out" / file),
                testing::file_bytes(scratch.path() / "clean" / file))
          << file;
    }
  }
}

// Whatever stops a build, the old pack stays as it was, bytes and times, and stderr says so.
TEST(BuildCommand, AFailedBuildLeavesTheOldPackAsItWas) {
  struct Case {
    const char* label;
    // A plain function pointer is enough because the lambdas below capture nothing; each gets the
    // scratch folder and breaks one thing in it.
    void (*spoil)(const testing::TempDir& scratch);
    const char* says;  // besides "nothing written"
  };
  const Case cases[] = {
      {"an error in the source",
       [](const testing::TempDir& s) { s.write("src/a.txt", "title: price in €\nauthor: w\n\n"); },
       "src/a.txt:1:17: error:"},
      {"an error found by the check of the built pack",
       [](const testing::TempDir& s) {
         s.write("src/a.txt",
                 "title: t\nauthor: w\n\n|07a|07b|07c|07d|07e|07f and then a long stretch of "
                 "text to the right edge\n");
       },
       "[stale-text]"},
      {"the index cannot be replaced",
       [](const testing::TempDir& s) {
         std::filesystem::remove(s.path() / "out" / "velra01.ndx");
         // The folder inside makes this one non-empty, so a simple remove cannot clear it out of
         // the way.
         std::filesystem::create_directories(s.path() / "out" / "velra01.ndx" / "inside");
       },
       "out/velra01.ndx: is a folder"},
      {"the data file cannot be replaced",
       [](const testing::TempDir& s) {
         std::filesystem::remove(s.path() / "out" / "velra01.dat");
         // The index could still be replaced in this row, so the snapshot also shows that it was
         // not swapped alone.
         std::filesystem::create_directories(s.path() / "out" / "velra01.dat" / "inside");
       },
       "out/velra01.dat: is a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    testing::TempDir scratch;
    std::filesystem::create_directories(scratch.path() / "src");
    write_clean_source(scratch);
    ASSERT_EQ(build(scratch.file("src"), scratch.file("out")).code, 0);
    for (const char* file : {"velra01.ndx", "velra01.dat"}) {
      // The text differs from what a build writes, so a pack file that was rewritten cannot pass
      // for the old one.
      testing::write_old_file(scratch.path() / "out" / file, std::string("old ") + file);
    }
    c.spoil(scratch);
    // The snapshot must come after spoil, which in two of the rows changes the output folder
    // itself.
    const auto before = testing::folder_snapshot(scratch.path() / "out");
    const CommandResult run = build(scratch.file("src"), scratch.file("out"));
    EXPECT_EQ(run.code, 1);
    // Both streams are searched, so the test does not fix which one carries the message.
    EXPECT_NE((run.out + run.err).find(c.says), std::string::npos) << run.out << run.err;
    EXPECT_NE(run.err.find("nothing written"), std::string::npos) << run.err;
    EXPECT_EQ(testing::folder_snapshot(scratch.path() / "out"), before);
  }
}

TEST(BuildCommand, AFullDiskLeavesTheOldPackAndSaysWhere) {
  testing::TempDir scratch;
  const testing::FullDisk disk(scratch.path() / "disk", 64);
  // Where the small disk cannot be mounted the test is skipped, as there would be no full disk to
  // write to.
  if (!disk.mounted()) GTEST_SKIP() << testing::FullDisk::skip_reason;
  std::filesystem::create_directories(scratch.path() / "src");
  write_clean_source(scratch);
  // The long line makes the data file grow by some 2000 bytes, while the index gains just three
  // short lines.
  scratch.write("src/b.txt", "title: t\nauthor: w\n\n" + std::string(2000, 'x') + "\n");
  // Replaces the order from write_clean_source, since the second article is built once it is named
  // here.
  scratch.write("src/order", "a\nb\n");
  const std::string out = scratch.file("disk/out");
  std::filesystem::create_directories(out);
  for (const char* file : {"velra01.ndx", "velra01.dat"}) {
    testing::write_old_file(std::filesystem::path(out) / file, std::string("old ") + file);
  }
  // Filled after the old files are written, which still need room, and before the snapshot, which
  // has to include whatever fills the disk.
  disk.fill();
  const auto before = testing::folder_snapshot(scratch.path() / "disk");
  const CommandResult run = build(scratch.file("src"), out);
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find(out + "/velra01.ndx: no space left on device"), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("nothing written"), std::string::npos) << run.err;
  // The whole disk is compared, not just the pack folder, so a temporary file left elsewhere on it
  // would be seen.
  EXPECT_EQ(testing::folder_snapshot(scratch.path() / "disk"), before);
}

TEST(UnpackCommand, SaysHowManyArticlesItUnpackedInTheRightNumber) {
  struct Case {
    const char* index;
    const char* data;
    const char* summary;
  };
  // The two rows differ in number so that both the singular and the plural wording are checked.
  for (const Case& c : {Case{"w\r\nt\r\na\r\n", "--^^--begin: a\r\none\r\n--^^--end: a\r\n",
                             "unpacked 1 article into "},
                        Case{"w\r\nt\r\na\r\nw\r\nu\r\nb\r\n",
                             "--^^--begin: a\r\none\r\n--^^--end: a\r\n"
                             "--^^--begin: b\r\ntwo\r\n--^^--end: b\r\n",
                             "unpacked 2 articles into "}}) {
    SCOPED_TRACE(c.summary);
    testing::TempDir scratch;
    scratch.write("velra01.ndx", c.index);
    scratch.write("velra01.dat", c.data);
    std::ostringstream out;
    std::ostringstream err;
    const std::vector<std::string> args{scratch.path().string(), scratch.file("src")};
    EXPECT_EQ(run_unpack(args, out, err), 0) << err.str();
    EXPECT_NE(err.str().find(c.summary), std::string::npos) << err.str();
  }
}

TEST(UnpackCommand, AFullDiskLeavesNoHalfSourceFolder) {
  testing::TempDir scratch;
  const testing::FullDisk disk(scratch.path() / "disk", 32);
  if (!disk.mounted()) GTEST_SKIP() << testing::FullDisk::skip_reason;
  // The shipped pack is larger than the whole disk.
  const std::vector<std::string> args{VELRA_PACK, scratch.file("disk/src")};
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(run_unpack(args, out, err), 1);
  // The path stops at the folder because the test does not depend on which file runs out of room
  // first.
  EXPECT_NE(err.str().find(scratch.file("disk/src/")), std::string::npos) << err.str();
  EXPECT_NE(err.str().find(": no space left on device"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("nothing written"), std::string::npos) << err.str();
  // An empty snapshot means that the source folder itself is gone too, along with the files that
  // had fitted.
  EXPECT_TRUE(testing::folder_snapshot(scratch.path() / "disk").empty());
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
  // The refusal comes before any writing, so the target folder must not exist.
  EXPECT_FALSE(std::filesystem::exists(scratch.file("src")));
}

}  // namespace
}  // namespace velra::pack
