// SPDX-License-Identifier: GPL-2.0-or-later
// The check's reader of a pack file tells a file that was cut while being read from one whose
// data ends early at a byte 26: the first is a read error, never a finding about the pack.
#include "pack/pack_text_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/run_time_error.h"
#include "support/temp_dir.h"

namespace velra::pack {
namespace {

// Reads to the end: the first error, or 0 once ended.
int read_to_end(PackTextReader& reader, std::size_t& lines) {
  lines = 0;
  for (;;) {
    PackLine line;
    bool ended = false;
    if (const int error = reader.next(line, ended); error != 0) return error;
    if (ended) return 0;
    ++lines;
  }
}

TEST(PackTextReader, AFileCutWhileItIsReadIsAReadError) {
  std::string lines;
  for (int i = 0; i < 40000; ++i) lines += "a line of the article\r\n";  // past one buffer fill
  struct Case {
    const char* label;
    std::string bytes;
    std::size_t cut_to;  // the size the file has once opened, as if another program cut it
    int error;
  };
  for (const Case& c :
       {Case{"whole", lines, lines.size(), 0},
        Case{"cut before the first read", lines, lines.size() / 2, dos_error::disk_read_error},
        Case{"cut to nothing", lines, 0, dos_error::disk_read_error},
        Case{"a byte 26 ends the data early", "one\r\n\x1atwo\r\n", 12, 0}}) {
    SCOPED_TRACE(c.label);
    testing::TempDir dir;
    const std::string path = dir.write("velra01.dat", c.bytes);
    PackTextReader reader;
    ASSERT_EQ(reader.open(path.c_str()), 0);
    std::filesystem::resize_file(path, c.cut_to);
    std::size_t read = 0;
    EXPECT_EQ(read_to_end(reader, read), c.error) << read << " lines read";
  }
}

}  // namespace
}  // namespace velra::pack
