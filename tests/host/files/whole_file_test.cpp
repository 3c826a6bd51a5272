// SPDX-License-Identifier: GPL-2.0-or-later
// read_whole_file gives the file whole or says why not: a read error, a file that ends before
// its size, a link where a file must be, never a shorter text as if it were the file.
#include "host/files/whole_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace velra::files {
namespace {

namespace fs = std::filesystem;

// A read(2) that misbehaves as a failing disk or a cut file does, after some bytes.
struct ReadFault {
  std::size_t good_bytes = 0;     // read as usual up to here
  int error = 0;                  // then this errno, or 0: the file seems to end
  std::size_t piece = 0;          // at most this many bytes a call, 0: no limit
  int interruptions = 0;          // EINTR before each of the first calls
  std::size_t memory = SIZE_MAX;  // room for at most this many bytes
};
ReadFault read_fault;
std::size_t bytes_given = 0;

std::ptrdiff_t faulty_read(int fd, void* buffer, std::size_t size) {
  if (read_fault.interruptions > 0) {
    --read_fault.interruptions;
    errno = EINTR;
    return -1;
  }
  if (bytes_given >= read_fault.good_bytes) {
    if (read_fault.error == 0) return 0;
    errno = read_fault.error;
    return -1;
  }
  size = std::min(size, read_fault.good_bytes - bytes_given);
  if (read_fault.piece != 0) size = std::min(size, read_fault.piece);
  const std::ptrdiff_t n = ::read(fd, buffer, size);
  if (n > 0) bytes_given += static_cast<std::size_t>(n);
  return n;
}

bool faulty_make_room(std::string& bytes, std::size_t size) {
  return size <= read_fault.memory && ReadCalls::system_make_room(bytes, size);
}

TEST(WholeFile, ReadsEveryByte) {
  testing::TempDir dir;
  const std::string bytes = std::string("a\r\nb\0c\x1a", 7) + std::string(300000, 'x');
  for (const std::string& content : {std::string(), bytes}) {
    SCOPED_TRACE(content.size());
    const std::string path = dir.write("file", content);
    std::string got = "left over";
    ASSERT_FALSE(read_whole_file(path, got));
    EXPECT_EQ(got, content);
  }
}

TEST(WholeFile, AFailedOrShortReadIsReportedAsWhatItIs) {
  struct Case {
    const char* label;
    ReadFault fault;
    const char* what;  // nullptr: read whole
  };
  const std::string content(10000, 'x');
  for (const Case& c : {
           Case{"a read error at once", {0, EIO}, "input/output error"},
           Case{"a read error midway", {4096, EIO}, "input/output error"},
           Case{"the file ends early", {3, 0}, "ended after 3 of its 10000 bytes"},
           Case{"one byte at a time", {20000, EIO, 1}, nullptr},
           Case{"interrupted reads", {20000, 0, 0, 3}, nullptr},
           Case{"memory runs out", {20000, 0, 0, 0, 9999}, "out of memory (reading 10000 bytes)"},
           Case{"just enough memory", {20000, 0, 0, 0, 10000}, nullptr},
       }) {
    SCOPED_TRACE(c.label);
    testing::TempDir dir;
    const std::string path = dir.write("file", content);
    read_fault = c.fault;
    bytes_given = 0;
    std::string got = "unchanged";
    const auto failure = read_whole_file(path, got, Links::follow, {faulty_read, faulty_make_room});
    if (c.what == nullptr) {
      EXPECT_FALSE(failure) << failure->message();
      EXPECT_EQ(got, content);
    } else {
      ASSERT_TRUE(failure);
      EXPECT_EQ(failure->path, path);
      EXPECT_NE(failure->what.find(c.what), std::string::npos) << failure->what;
      EXPECT_EQ(got, "unchanged") << "a part was handed back as if it were the file";
    }
  }
}

TEST(WholeFile, ALinkIsRefusedWhereOnlyTheFileItselfWillDo) {
  testing::TempDir dir;
  const std::string target = dir.write("passwd", "secret");
  fs::create_symlink(target, dir.path() / "velra01.dat");
  std::string got;
  ASSERT_FALSE(read_whole_file(dir.path() / "velra01.dat", got));
  EXPECT_EQ(got, "secret") << "followed where links are allowed";
  got.clear();
  const auto failure = read_whole_file(dir.path() / "velra01.dat", got, Links::refuse);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->message(),
            (dir.path() / "velra01.dat").string() + ": is a symbolic link, not a regular file");
  EXPECT_TRUE(got.empty());
}

TEST(WholeFile, OnlyARegularFileIsRead) {
  testing::TempDir dir;
  fs::create_directories(dir.path() / "folder");
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
  struct Case {
    std::string path;
    const char* what;
  };
  for (const Case& c :
       {Case{dir.file("folder"), "is a folder, not a file"},
        Case{dir.file("fifo"), "is not a regular file"}, Case{"/dev/zero", "is not a regular file"},
        Case{dir.file("missing"), "no such file or directory"}}) {
    SCOPED_TRACE(c.path);
    std::string got;
    const auto failure = read_whole_file(c.path, got);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->what, c.what);
  }
}

}  // namespace
}  // namespace velra::files
