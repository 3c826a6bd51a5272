// SPDX-License-Identifier: GPL-2.0-or-later
#include "programs/pack_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace velra::programs {
namespace {

TEST(PackFolder, APackIsFoundFromItsFolderOrEitherOfItsFiles) {
  testing::TempDir dir;
  std::filesystem::create_directories(dir.path() / "pack");
  std::filesystem::create_directories(dir.path() / "half");
  std::filesystem::create_directories(dir.path() / "empty");
  // Empty files are enough, since a pack is found by its files' names and not by what they hold.
  dir.write("pack/velra01.ndx", "");
  dir.write("pack/velra01.dat", "");
  dir.write("pack/notes.txt", "");
  // An index alone, which gives a different message for each way of naming it: by the folder, by
  // the index or by the data file that is not there.
  dir.write("half/velra01.ndx", "");
  std::filesystem::create_symlink(dir.path() / "pack", dir.path() / "link");
  const std::string d = dir.path().string();
  struct Row {
    const char* label;
    std::string named;
    std::string folder;  // empty: no pack, `error` says why
    std::string error;
  };
  // A folder comes back as it was typed, with its slash or as the link and not the link's target.
  // For one of the two files it is the path without the file's name. A path that leads through a
  // file is reported like a missing one.
  const std::vector<Row> rows = {
      {"a folder", d + "/pack", d + "/pack", ""},
      {"a folder with a slash", d + "/pack/", d + "/pack/", ""},
      {"a link to a folder", d + "/link", d + "/link", ""},
      {"its index", d + "/pack/velra01.ndx", d + "/pack", ""},
      {"its data file", d + "/pack/velra01.dat", d + "/pack", ""},
      {"a missing folder", d + "/gone", "", "'" + d + "/gone': no such folder or file"},
      {"a file inside a file", d + "/pack/velra01.ndx/x", "",
       "'" + d + "/pack/velra01.ndx/x': no such folder or file"},
      {"a folder without a pack", d + "/empty", "",
       "no pack in '" + d + "/empty': it has no velra01.ndx"},
      {"a folder without its data file", d + "/half", "",
       "no pack in '" + d + "/half': it has no velra01.dat"},
      {"an index without its data file", d + "/half/velra01.ndx", "",
       "no pack at '" + d + "/half/velra01.ndx': there is no velra01.dat beside it"},
      {"a missing data file", d + "/half/velra01.dat", "",
       "'" + d + "/half/velra01.dat': no such folder or file"},
      {"another file of the folder", d + "/pack/notes.txt", "",
       "'" + d +
           "/pack/notes.txt' is not a pack: a pack is its folder, or its velra01.ndx or "
           "velra01.dat"},
      {"an empty name", "", "", "'': no such folder or file"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    const PackFolder found = find_pack_folder(row.named);
    // Compared as text, so that a change in how the path is written shows.
    EXPECT_EQ(found.folder.string(), row.folder);
    EXPECT_EQ(found.error, row.error);
  }
}

TEST(PackFolder, AFileNamedWithoutAFolderIsInTheCurrentOne) {
  testing::TempDir dir;
  dir.write("velra01.ndx", "");
  dir.write("velra01.dat", "");
  // The current folder belongs to the whole process, so it is put back before the checks and
  // before the scratch folder goes away.
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  const PackFolder found = find_pack_folder("velra01.dat");
  std::filesystem::current_path(before);
  // A bare file name has no folder part. The answer is "." because an empty folder stands for no
  // pack found.
  EXPECT_EQ(found.folder, ".");
  EXPECT_EQ(found.error, "");
}

}  // namespace
}  // namespace velra::programs
