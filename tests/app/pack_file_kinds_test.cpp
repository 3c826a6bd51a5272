// SPDX-License-Identifier: GPL-2.0-or-later
// Whatever stands under a pack file's name, only a plain file is read: anything else stops the
// program when it is opened, as DOS refused it, and nothing is left waiting on it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "app/index_file.h"
#include "core/run_time_error.h"
#include "support/temp_dir.h"
#include "viewer/article_loader.h"

namespace velra {
namespace {

enum class Kind { folder, fifo, device, plain };

struct KindCase {
  const char* label;
  Kind kind;
  int error;
};

constexpr KindCase kind_cases[] = {
    {"a folder", Kind::folder, dos_error::access_denied},
    {"a FIFO", Kind::fifo, dos_error::access_denied},
    {"a character device", Kind::device, dos_error::access_denied},
    {"a plain file", Kind::plain, 0},
};

// Puts the kind under the name; a plain file gets the bytes.
std::string make(const testing::TempDir& dir, const char* name, Kind kind,
                 const std::string& bytes) {
  const std::string path = dir.file(name);
  switch (kind) {
    case Kind::folder:
      EXPECT_EQ(::mkdir(path.c_str(), 0755), 0);
      break;
    case Kind::fifo:
      EXPECT_EQ(::mkfifo(path.c_str(), 0644), 0);
      break;
    case Kind::device:
      EXPECT_EQ(::symlink("/dev/null", path.c_str()), 0);
      break;
    case Kind::plain:
      dir.write(name, bytes);
      break;
  }
  return path;
}

TEST(PackFileKinds, AsTheIndexOnlyAPlainFileIsRead) {
  for (const KindCase& c : kind_cases) {
    SCOPED_TRACE(c.label);
    testing::TempDir dir;
    const std::string path = make(dir, "velra01.ndx", c.kind, "author\r\ntitle\r\nkey\r\n");
    DosTextFile file;
    IndexTable table;
    const IndexLoadResult result = load_index(file, path.c_str(), table);
    EXPECT_EQ(result.error, c.error);
    EXPECT_STREQ(result.place, c.error != 0 ? "opening the index file" : "");
    EXPECT_EQ(table.count, c.error != 0 ? 0 : 1);
    EXPECT_FALSE(file.is_open());
  }
}

TEST(PackFileKinds, AsTheDataFileOnlyAPlainFileIsRead) {
  LineStore store;
  ASSERT_TRUE(store.allocate_slots());
  for (const KindCase& c : kind_cases) {
    SCOPED_TRACE(c.label);
    testing::TempDir dir;
    const std::string path =
        make(dir, "velra01.dat", c.kind, "--^^--begin: key\r\none\r\ntwo\r\n--^^--end: key\r\n");
    DosTextFile file;
    const ArticleLoadResult result = load_article(file, path.c_str(), store, "key");
    EXPECT_EQ(result.error, c.error);
    EXPECT_STREQ(result.place, c.error != 0 ? "opening the data file" : "");
    EXPECT_EQ(result.count, c.error != 0 ? 0 : 2);
    EXPECT_FALSE(file.is_open());
  }
}

}  // namespace
}  // namespace velra
