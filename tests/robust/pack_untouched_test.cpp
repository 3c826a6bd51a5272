// SPDX-License-Identifier: GPL-2.0-or-later
// A session leaves the pack exactly as it found it: the same files, bytes, modification and
// change times, and no file added to or removed from the folder, which is made read-only.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "support/headless_program.h"

namespace velra {
namespace {

using testing::HeadlessProgram;

struct FileState {
  std::string bytes;
  struct timespec modified {};
  struct timespec changed {};
  mode_t mode = 0;

  bool operator==(const FileState& other) const {
    return bytes == other.bytes && same(modified, other.modified) && same(changed, other.changed) &&
           mode == other.mode;
  }
  static bool same(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
  }
};

FileState state_of(const std::filesystem::path& path) {
  FileState state;
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  state.modified = info.st_mtim;
  state.changed = info.st_ctim;
  state.mode = info.st_mode;
  if (S_ISREG(info.st_mode)) {
    std::ifstream in(path, std::ios::binary);
    state.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return state;
}

// The folder itself (its times change when a file is made, removed or renamed) and each file.
std::map<std::string, FileState> snapshot(const std::filesystem::path& folder) {
  std::map<std::string, FileState> files;
  files["."] = state_of(folder);
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    files[entry.path().filename().string()] = state_of(entry.path());
  }
  return files;
}

TEST(PackUntouched, SessionOnAReadOnlyPackChangesNothing) {
  HeadlessProgram run;
  run.write_index(testing::numbered_entries(3));
  run.dir.write("velra01.dat",
                "--^^--begin: key1\r\n|11one |B1two\r\n--^^--end: key1\r\n"
                "--^^--begin: key2\r\nthree\r\n--^^--end: key2\r\n");
  namespace fs = std::filesystem;
  fs::permissions(run.dir.file("velra01.ndx"), fs::perms::owner_read | fs::perms::group_read);
  fs::permissions(run.dir.file("velra01.dat"), fs::perms::owner_read | fs::perms::group_read);
  fs::permissions(run.dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
  const std::map<std::string, FileState> before = snapshot(run.dir.path());

  // Every part of a session: both articles with every viewer key, both pages, the exit show.
  for (int article = 0; article < 2; ++article) {
    run.type(key_code::enter);
    for (std::uint8_t scan : {scan_code::page_down, scan_code::end, scan_code::home,
                              scan_code::right, scan_code::left}) {
      run.type_scan(scan);
    }
    run.type(key_code::tab);
    run.type(key_code::space);
    run.type(key_code::escape);
    run.type_scan(scan_code::down);
  }
  run.type_scan(scan_code::f1);
  run.type('x');
  run.type_scan(scan_code::f2);
  run.type('x');
  run.type(key_code::escape);
  const ProgramEnded ended = run.run();
  ASSERT_EQ(ended.exit_code, 0) << ended.message;

  const std::map<std::string, FileState> after = snapshot(run.dir.path());
  ASSERT_EQ(after.size(), before.size()) << "a file was made or removed";
  for (const auto& [name, state] : before) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(after.count(name));
    EXPECT_TRUE(after.at(name) == state) << "changed by the session";
  }
}

}  // namespace
}  // namespace velra
