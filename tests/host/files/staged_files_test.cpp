// SPDX-License-Identifier: GPL-2.0-or-later
// Files written through StagedFiles: all of them or none, never through a planted link, and a
// failure that leaves the folder exactly as it was, bytes and modification times.
#include "host/files/staged_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "support/folder_snapshot.h"
#include "support/full_disk.h"
#include "support/temp_dir.h"

namespace velra::files {
namespace {

namespace fs = std::filesystem;

using testing::entry_state;
using testing::EntryState;
using testing::file_bytes;
using testing::folder_snapshot;
using testing::write_old_file;

// Exercises StagedFiles in temporary folders: begin names the output folder, add writes each
// file's bytes to a private staging folder, and commit puts them under their final names. These
// calls return a failure or nothing, so ASSERT_FALSE on them means success. Failures are provoked
// by a replaced rename, a small full disk, or a folder where a file should go, and the folder is
// then compared with its earlier state. Listings are sorted because directory iteration has no
// fixed order.
std::vector<std::string> listing(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(StagedFiles, NothingIsInPlaceUntilCommitThenEverythingIs) {
  testing::TempDir dir;
  const fs::path out = dir.path() / "out";
  StagedFiles staged;
  // The folder does not exist yet; begin makes it.
  ASSERT_FALSE(staged.begin(out));
  ASSERT_FALSE(staged.add("a", "first"));
  ASSERT_FALSE(staged.add("b", "second"));
  EXPECT_FALSE(fs::exists(out / "a"));
  EXPECT_FALSE(fs::exists(out / "b"));
  EXPECT_EQ(file_bytes(staged.staged_folder() / "a"), "first");
  ASSERT_FALSE(staged.commit());
  EXPECT_EQ(file_bytes(out / "a"), "first");
  EXPECT_EQ(file_bytes(out / "b"), "second");
  // The staged object is still alive here, so it is commit, not the destructor, that must have
  // removed the private folder.
  EXPECT_EQ(listing(out), (std::vector<std::string>{"a", "b"})) << "the private folder is left";
}

TEST(StagedFiles, AReplacedFileKeepsItsPermissions) {
  testing::TempDir dir;
  write_old_file(dir.path() / "kept", "old");
  // The owner has no write permission either: the file must be replaced, not opened for writing,
  // and the new one must take over these exact bits.
  fs::permissions(dir.path() / "kept", fs::perms::owner_read | fs::perms::group_read);
  StagedFiles staged;
  ASSERT_FALSE(staged.begin(dir.path()));
  ASSERT_FALSE(staged.add("kept", "new"));
  ASSERT_FALSE(staged.add("fresh", "new"));
  ASSERT_FALSE(staged.commit());
  EXPECT_EQ(file_bytes(dir.path() / "kept"), "new");
  EXPECT_EQ(fs::status(dir.path() / "kept").permissions(),
            fs::perms::owner_read | fs::perms::group_read);
  // Only the owner's write bit is checked, so the read-only mode of "kept" must not spread to a
  // new file.
  EXPECT_EQ(fs::status(dir.path() / "fresh").permissions() & fs::perms::owner_write,
            fs::perms::owner_write);
}

TEST(StagedFiles, WithoutCommitTheFolderStaysAsItWasAndAMadeFolderGoes) {
  testing::TempDir dir;
  write_old_file(dir.path() / "a", "old a");
  const EntryState before = entry_state(dir.path() / "a");
  {
    // Leaving the block destroys the object without a commit, and the checks after it see what the
    // destructor left.
    StagedFiles staged;
    ASSERT_FALSE(staged.begin(dir.path()));
    ASSERT_FALSE(staged.add("a", "new a"));
  }
  EXPECT_EQ(entry_state(dir.path() / "a"), before);
  EXPECT_EQ(listing(dir.path()), std::vector<std::string>{"a"});
  {
    StagedFiles staged;
    // Neither level exists, so both are made here and both must go again.
    ASSERT_FALSE(staged.begin(dir.path() / "new" / "deeper"));
    ASSERT_FALSE(staged.add("a", "x"));
  }
  EXPECT_FALSE(fs::exists(dir.path() / "new")) << "a folder made for a write that failed stays";
}

// A link planted at the name being written, or at any name an earlier writer used for its
// temporary file, is never written through: its target keeps its bytes and time, and the
// written name ends up a file of its own.
TEST(StagedFiles, NeverWritesThroughAPlantedLink) {
  for (const char* planted : {"velra01.ndx", "velra01.ndx.new", "velra01.ndx.tmp",
                              ".velra01.ndx.swp", "velra01.ndx~", ".velra-pack-XXXXXX"}) {
    SCOPED_TRACE(planted);
    testing::TempDir dir;
    const fs::path out = dir.path() / "out";
    fs::create_directories(out);
    write_old_file(dir.path() / "bashrc", "the user's own file");
    const EntryState target = entry_state(dir.path() / "bashrc");
    fs::create_symlink(dir.path() / "bashrc", out / planted);
    StagedFiles staged;
    ASSERT_FALSE(staged.begin(out));
    ASSERT_FALSE(staged.add("velra01.ndx", "the new index"));
    ASSERT_FALSE(staged.commit());
    EXPECT_EQ(entry_state(dir.path() / "bashrc"), target);
    // is_symlink looks at the name itself, while reading the bytes would follow a link and could
    // not tell the difference.
    EXPECT_FALSE(fs::is_symlink(out / "velra01.ndx"));
    EXPECT_EQ(file_bytes(out / "velra01.ndx"), "the new index");
  }
}

TEST(StagedFiles, AFolderInAFilesPlaceReplacesNothingAndIsNamed) {
  testing::TempDir dir;
  write_old_file(dir.path() / "a", "old a");
  // The folder has something in it, so it cannot simply be replaced by a rename.
  fs::create_directories(dir.path() / "b" / "inside");
  const EntryState before = entry_state(dir.path() / "a");
  StagedFiles staged;
  ASSERT_FALSE(staged.begin(dir.path()));
  ASSERT_FALSE(staged.add("a", "new a"));
  ASSERT_FALSE(staged.add("b", "new b"));
  // add accepts "b", and the clash shows only at commit. "a" was added first, so its unchanged
  // state proves that it was not left replaced.
  const auto failure = staged.commit();
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->path, dir.path() / "b");
  EXPECT_NE(failure->what.find("is a folder"), std::string::npos) << failure->what;
  EXPECT_EQ(entry_state(dir.path() / "a"), before);
}

// The rename of the second file fails after the first was replaced: the first is put back.
struct RenameFault {
  fs::path fail_at;      // the rename into this name fails, once
  bool exchange = true;  // whether the file system can swap two names
};
// Global because the rename hook is a plain function and carries no state of its own; each case
// sets it again before use.
RenameFault rename_fault;

// Keeps the contract of the system call, -1 with errno set on failure, and passes on whatever it
// does not fail itself.
int faulty_rename(const char* from, const char* to, bool exchange) {
  // Comes before the planned fault, so a refused swap does not use it up: the plain rename tried
  // afterwards can still meet it.
  if (exchange && !rename_fault.exchange) {
    errno = EINVAL;
    return -1;
  }
  if (!rename_fault.fail_at.empty() && fs::path(to) == rename_fault.fail_at) {
    // Cleared so that it strikes once; the renames that undo the work must succeed, even into this
    // same name. The test also reads the empty path as proof that the fault was met.
    rename_fault.fail_at.clear();
    errno = EIO;
    return -1;
  }
  return StagedFiles::system_rename(from, to, exchange);
}

TEST(StagedFiles, ASecondRenameThatFailsPutsTheFirstBack) {
  struct Case {
    const char* label;
    bool first_existed;
    bool second_existed;
    bool exchange;
  };
  // Undoing depends on what was there: an old file must come back, a new one must vanish. The
  // cases also cover file systems with and without swapping.
  for (const Case& c : {Case{"both old, swapping", true, true, true},
                        Case{"both old, moving aside", true, true, false},
                        Case{"first new, second old", false, true, true},
                        Case{"first old, second new", true, false, true},
                        Case{"first old, second new, moving aside", true, false, false},
                        Case{"both new", false, false, true}}) {
    SCOPED_TRACE(c.label);
    testing::TempDir dir;
    if (c.first_existed) write_old_file(dir.path() / "velra01.dat", "old data");
    if (c.second_existed) write_old_file(dir.path() / "velra01.ndx", "old index");
    const auto before = folder_snapshot(dir.path());
    // velra01.ndx is added second, so velra01.dat is already in place when this fault strikes.
    rename_fault = {dir.path() / "velra01.ndx", c.exchange};
    {
      StagedFiles staged(faulty_rename);
      ASSERT_FALSE(staged.begin(dir.path()));
      ASSERT_FALSE(staged.add("velra01.dat", "new data"));
      ASSERT_FALSE(staged.add("velra01.ndx", "new index"));
      const auto failure = staged.commit();
      ASSERT_TRUE(failure);
      EXPECT_EQ(failure->path, dir.path() / "velra01.ndx");
      EXPECT_EQ(failure->what, "input/output error");
      EXPECT_TRUE(rename_fault.fail_at.empty()) << "the fault was never met";
    }
    // Taken after the block, so anything the destructor failed to remove would show as a
    // difference.
    EXPECT_EQ(folder_snapshot(dir.path()), before);
  }
}

TEST(StagedFiles, AFullDiskRemovesWhatWasWrittenAndSaysWhere) {
  testing::TempDir dir;
  // Declared after dir, in which it lies, so it is destroyed before that folder.
  const testing::FullDisk disk(dir.path() / "disk", 64);
  if (!disk.mounted()) GTEST_SKIP() << testing::FullDisk::skip_reason;
  const fs::path out = dir.path() / "disk" / "out";
  {
    StagedFiles staged;
    ASSERT_FALSE(staged.begin(out));
    ASSERT_FALSE(staged.add("small", "fits"));
    // 1 << 20 is 1,048,576 bytes, too many for this disk, so the failure comes from add, before
    // any commit.
    const auto failure = staged.add("big", std::string(1 << 20, 'x'));
    ASSERT_TRUE(failure);
    // The message names the file's final path, not its place in the staging folder.
    EXPECT_EQ(failure->message(), (out / "big").string() + ": no space left on device");
  }
  // Even "out" must be gone, since begin made it.
  EXPECT_TRUE(listing(dir.path() / "disk").empty());
}

TEST(StagedFiles, WriteFileNeedsItsFolderToExist) {
  testing::TempDir dir;
  // Unlike begin, write_file does not make missing folders, and its message names the missing
  // folder, not the file.
  const auto failure = write_file(dir.path() / "no" / "such" / "x.png", "png");
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->message(),
            (dir.path() / "no" / "such").string() + ": no such file or directory");
  EXPECT_FALSE(fs::exists(dir.path() / "no"));
  ASSERT_FALSE(write_file(dir.path() / "x.png", "png"));
  EXPECT_EQ(file_bytes(dir.path() / "x.png"), "png");
  // Nothing temporary may remain beside the file.
  EXPECT_EQ(listing(dir.path()), std::vector<std::string>{"x.png"});
}

}  // namespace
}  // namespace velra::files
