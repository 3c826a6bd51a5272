// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/index_file.h"

#include <gtest/gtest.h>

#include "core/run_time_error.h"
#include "support/headless_program.h"

namespace velra {
namespace {

TEST(IndexFile, ThreeLinesMakeAnEntryAndAShortLastGroupStillCounts) {
  struct Case {
    const char* label;
    std::string bytes;
    int count;
    std::string last_author, last_title, last_key;
  };
  // A group counts as soon as its author line is there, so four lines make two entries and the
  // second has an empty title and key. Byte 26 hides whatever follows it, even whole entries.
  const Case cases[] = {
      {"two whole entries", "a\r\nt\r\nk\r\nb\r\nu\r\nl\r\n", 2, "b", "u", "l"},
      {"one line left over", "a\r\nt\r\nk\r\nb\r\n", 2, "b", "", ""},
      {"two lines left over", "a\r\nt\r\nk\r\nb\r\nu", 2, "b", "u", ""},
      {"a single line", "solo", 1, "solo", "", ""},
      {"empty file", "", 0, "", "", ""},
      {"byte 26 ends the index",
       "a\r\nt\r\nk\r\n\x1a"
       "b\r\nu\r\nl\r\n",
       1, "a", "t", "k"},
  };
  testing::TempDir dir;
  DosTextFile file;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A new table for each case keeps an earlier case's strings out of the entries that should be
    // empty.
    IndexTable table;
    const std::string path = dir.write("velra01.ndx", c.bytes);
    ASSERT_EQ(load_index(file, path.c_str(), table).error, 0);
    ASSERT_EQ(table.count, c.count);
    // Entries are numbered from 1. For the empty file this picks entry 1, which must be blank
    // although count is 0.
    const auto last = static_cast<std::size_t>(std::max(c.count, 1));
    EXPECT_EQ(table.authors[last].view(), c.last_author);
    EXPECT_EQ(table.titles[last].view(), c.last_title);
    EXPECT_EQ(table.keys[last].view(), c.last_key);
    EXPECT_TRUE(table.titles[last + 1].empty()) << "entries past count stay empty";
  }
}

TEST(IndexFile, MoreThanFiftyEntriesKeepsTheFirstFifty) {
  testing::TempDir dir;
  const std::string path =
      dir.write("velra01.ndx", testing::index_bytes(testing::numbered_entries(70)));
  DosTextFile file;
  IndexTable table;
  // Too many entries is not an error: the other 20 are dropped without a report.
  ASSERT_EQ(load_index(file, path.c_str(), table).error, 0);
  EXPECT_EQ(table.count, 50);
  EXPECT_EQ(table.titles[50].view(), "title 50");
  EXPECT_EQ(table.keys[1].view(), "key1");
}

TEST(IndexFile, FieldsKeep255Characters) {
  testing::TempDir dir;
  const std::string path = dir.write("velra01.ndx", "a\r\n" + std::string(300, 't') + "\r\nk\r\n");
  DosTextFile file;
  IndexTable table;
  ASSERT_EQ(load_index(file, path.c_str(), table).error, 0);
  // The 45 characters over the limit are discarded and do not spill into the key, which is still
  // read from its own line.
  EXPECT_EQ(table.titles[1].size(), 255u);
  EXPECT_EQ(table.keys[1].view(), "k");
}

TEST(IndexFile, FailuresReportTheDosNumberAndWhatFailed) {
  testing::TempDir dir;
  DosTextFile file;
  IndexTable table;
  const IndexLoadResult missing = load_index(file, dir.file("velra01.ndx").c_str(), table);
  EXPECT_EQ(missing.error, dos_error::file_not_found);
  EXPECT_STREQ(missing.place, "opening the index file");
  // The path here is the directory itself: it exists but cannot be opened as a text file, so the
  // number differs from that of a missing file.
  EXPECT_EQ(load_index(file, dir.path().c_str(), table).error, dos_error::access_denied);
}

}  // namespace
}  // namespace velra
