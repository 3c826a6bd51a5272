// SPDX-License-Identifier: GPL-2.0-or-later
// Index files a careless or hostile pack maker could ship, run through the real start-up and
// menu: each ends in the run-time error a user should see, or in a sound menu screen.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "support/headless_program.h"

namespace velra {
namespace {

using testing::HeadlessProgram;
using testing::numbered_entries;

std::string trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Screen row and column from 1, as the menu places things.
std::string screen_text(const Frame& frame, int row, int column, int length) {
  return frame.text(row - 1, column - 1, length);
}

// The menu as last shown: the frame before the exit show switched to graphics for the logo.
// Its fade-out only dims the palette, so the cells are still the menu's.
const Frame& menu_screen(const HeadlessProgram& run) {
  const std::vector<Frame>& frames = run.impl.frames;
  const auto logo = std::find_if(frames.begin(), frames.end(), [](const Frame& frame) {
    return frame.mode == video_mode::graphics_320x200;
  });
  if (logo == frames.begin()) ADD_FAILURE() << "no menu was shown before the exit show";
  return logo == frames.begin() ? frames.front() : *std::prev(logo);
}

// Keys a user might press in any menu: every move, a page shown and closed, then Esc.
void browse_then_leave(HeadlessProgram& run) {
  for (int i = 0; i < 15; ++i) run.type_scan(scan_code::down);
  for (int i = 0; i < 3; ++i) run.type_scan(scan_code::up);
  run.type_scan(scan_code::f1);
  run.type('x');
  run.type_text("28?x<x");
  run.type(key_code::escape);
}

// Deterministic noise over all 256 byte values, CR, LF and byte 26 included.
std::string binary_noise(std::size_t size, std::uint32_t seed) {
  std::mt19937 generator(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(generator() & 0xff);
  return bytes;
}

struct BadIndex {
  const char* label;
  std::function<void(const testing::TempDir&)> make;
  int exit_code;
  int count;  // entries read; unused when the program stops with an error
  std::function<void(const HeadlessProgram&)> check;
};

TEST(BadIndexPack, EachEndsInItsRunTimeErrorOrASoundMenu) {
  const auto index = [](std::string bytes) {
    return [bytes](const testing::TempDir& dir) { dir.write("velra01.ndx", bytes); };
  };
  const std::string long_title(255, 'T');
  const BadIndex cases[] = {
      {"index missing", [](const testing::TempDir&) {}, 2, 0,
       [](const HeadlessProgram& run) { EXPECT_TRUE(run.impl.frames.empty()); }},
      {"a directory in place of the index",
       [](const testing::TempDir& dir) {
         std::filesystem::create_directory(dir.path() / "velra01.ndx");
       },
       5, 0, [](const HeadlessProgram& run) { EXPECT_TRUE(run.impl.frames.empty()); }},
      {"empty index", index(""), 0, 0,
       [](const HeadlessProgram& run) {
         EXPECT_EQ(trimmed(screen_text(menu_screen(run), 9, 13, 42)), "");
         // Centred over the 32 blanks: "by" alone starts at column 40.
         EXPECT_EQ(screen_text(menu_screen(run), 22, 25, 32),
                   std::string(15, ' ') + "by" + std::string(15, ' '));
       }},
      {"a single line", index("solo"), 0, 1,
       [](const HeadlessProgram& run) {
         EXPECT_EQ(run.program.index.authors[1].view(), "solo");
         EXPECT_TRUE(run.program.index.titles[1].empty());
         EXPECT_EQ(screen_text(menu_screen(run), 22, 38, 7), "by solo");
       }},
      {"more than 50 entries", index(testing::index_bytes(numbered_entries(75))), 0, 50,
       [](const HeadlessProgram& run) {
         // The 16 downs scrolled the list by 5; the table ends at 50 whatever the file holds.
         EXPECT_EQ(run.program.menu.top, 5);
         EXPECT_EQ(trimmed(screen_text(menu_screen(run), 9, 13, 42)), "title 6");
         EXPECT_TRUE(run.program.index.titles[50].view() == "title 50");
       }},
      {"NUL bytes inside fields", index(std::string("au\0th\r\nti\0tle\r\nk\0y\r\n", 19)), 0, 1,
       [](const HeadlessProgram& run) {
         EXPECT_EQ(run.program.index.titles[1].view(), std::string_view("ti\0tle", 6));
         EXPECT_EQ(menu_screen(run).at(8, 14).ch, 0) << "a NUL is a cell like any other";
         EXPECT_EQ(menu_screen(run).at(8, 15).ch, 't');
       }},
      {"64 KiB of binary noise", index(binary_noise(64 * 1024, 7)), 0, -1, nullptr},
      {"binary noise without CR or byte 26",
       [](const testing::TempDir& dir) {
         std::string bytes = binary_noise(4096, 11);
         for (char& byte : bytes) {
           if (byte == '\r' || byte == '\x1a') byte = 'z';
         }
         dir.write("velra01.ndx", bytes);
       },
       0, 1, nullptr},
      {"byte 26 in the middle",
       index("a\r\nt\r\nk\r\n\x1a"
             "b\r\nu\r\nl\r\n"),
       0, 1,
       [](const HeadlessProgram& run) {
         EXPECT_EQ(trimmed(screen_text(menu_screen(run), 10, 13, 42)), "") << "nothing after it";
       }},
      {"CR-only line ends", index("a\rt\rk\rb\ru\rl\r"), 0, 2,
       [](const HeadlessProgram& run) {
         EXPECT_EQ(trimmed(screen_text(menu_screen(run), 10, 13, 42)), "u");
       }},
      {"LF-only line ends", index("a\nt\nk\nb\nu\nl\n"), 0, 1,
       [](const HeadlessProgram& run) {
         // A lone LF is text, so the whole file is the first author.
         EXPECT_EQ(run.program.index.authors[1].view(), "a\nt\nk\nb\nu\nl\n");
         EXPECT_TRUE(run.program.index.titles[1].empty());
       }},
      {"a line of 1 MiB", index(std::string(1024 * 1024, 'x') + "\r\nthe title\r\nkey\r\n"), 0, 1,
       [](const HeadlessProgram& run) {
         EXPECT_EQ(run.program.index.authors[1].view(), std::string(255, 'x'));
         EXPECT_EQ(trimmed(screen_text(menu_screen(run), 9, 13, 42)), "the title");
       }},
      {"a 1 MiB line across the reader's buffer with the title after it",
       index("a\r\nt\r\nk\r\n" + std::string(300 * 1024, 'y') + "\r\nsecond\r\nk2\r\n"), 0, 2,
       [](const HeadlessProgram& run) { EXPECT_EQ(run.program.index.titles[2].view(), "second"); }},
      {"a title of 255 characters", index("a\r\n" + long_title + "\r\nk\r\n"), 0, 1,
       [](const HeadlessProgram& run) {
         // Written whole from column 13: 68 on its own row, then on from column 1 below.
         EXPECT_EQ(screen_text(menu_screen(run), 9, 13, 68), std::string(68, 'T'));
         EXPECT_EQ(screen_text(menu_screen(run), 10, 1, 80), std::string(80, 'T'));
       }},
      {"an author making the by line 83 long", index(std::string(80, 'A') + "\r\nt\r\nk\r\n"), 0, 1,
       [](const HeadlessProgram& run) {
         // goto_xy refuses column 0, so the line starts where the 32 blanks ended.
         EXPECT_EQ(screen_text(menu_screen(run), 22, 57, 24), "by " + std::string(21, 'A'));
         EXPECT_EQ(screen_text(menu_screen(run), 23, 1, 59), std::string(59, 'A'));
       }},
      {"an author of 255 characters", index(std::string(255, 'B') + "\r\nt\r\nk\r\n"), 0, 1,
       [](const HeadlessProgram& run) {
         // "by " and the author are cut to 255 together.
         EXPECT_EQ(screen_text(menu_screen(run), 22, 57, 24), "by " + std::string(21, 'B'));
         EXPECT_EQ(screen_text(menu_screen(run), 25, 1, 72), std::string(71, 'B') + "\xdf")
             << "the rest of the picture stays";
       }},
  };
  for (const BadIndex& c : cases) {
    SCOPED_TRACE(c.label);
    HeadlessProgram run;
    c.make(run.dir);
    browse_then_leave(run);
    const ProgramEnded ended = run.run();
    EXPECT_EQ(ended.exit_code, c.exit_code);
    if (c.exit_code != 0) {
      EXPECT_EQ(ended.message.rfind("Runtime error " + std::to_string(c.exit_code) + " at ", 0), 0u)
          << ended.message;
      EXPECT_EQ(ended.message.back(), '.');
    } else {
      EXPECT_TRUE(ended.message.empty()) << ended.message;
      if (c.count >= 0) {
        EXPECT_EQ(run.program.index.count, c.count);
      }
      EXPECT_LE(run.program.index.count, 50);
      EXPECT_EQ(menu_screen(run).display_start, 0) << "back on the menu after the pages";
      EXPECT_EQ(run.impl.frames.back().mode, video_mode::text_80x25) << "the exit show ran";
    }
    if (c.check) c.check(run);
  }
}

TEST(BadIndexPack, UnreadableIndexIsAccessDenied) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads a file of mode 000";
  HeadlessProgram run;
  const std::string path = run.dir.write("velra01.ndx", testing::index_bytes(numbered_entries(2)));
  std::filesystem::permissions(path, std::filesystem::perms::none);
  const ProgramEnded ended = run.run();
  EXPECT_EQ(ended.exit_code, 5);
  EXPECT_EQ(ended.message.rfind("Runtime error 5 at ", 0), 0u) << ended.message;
}

TEST(BadIndexPack, UnreadableFolderIsAccessDenied) {
  if (::geteuid() == 0) GTEST_SKIP() << "root searches a folder of mode 000";
  HeadlessProgram run;
  run.write_index(numbered_entries(2));
  std::filesystem::permissions(run.dir.path(), std::filesystem::perms::none);
  const ProgramEnded ended = run.run();
  std::filesystem::permissions(run.dir.path(), std::filesystem::perms::owner_all);
  EXPECT_EQ(ended.exit_code, 5);
}

}  // namespace
}  // namespace velra

namespace velra {
namespace {

// Opening a FIFO waits for a writer that never comes, and a device such as /dev/zero never
// ends: neither is a pack file, so both are refused like a directory.
TEST(BadIndexPack, SpecialFilesInPlaceOfPackFilesAreAccessDenied) {
  struct Case {
    const char* label;
    const char* name;
    std::function<void(const std::string&)> make;
  };
  const Case cases[] = {
      {"a FIFO as the index", "velra01.ndx",
       [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }},
      {"the index linked to /dev/zero", "velra01.ndx",
       [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); }},
      {"the data file linked to /dev/zero", "velra01.dat",
       [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); }},
      {"a FIFO as the data file", "velra01.dat",
       [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    HeadlessProgram run;
    if (std::string_view(c.name) == "velra01.dat") run.write_index(numbered_entries(2));
    c.make(run.dir.file(c.name));
    run.type(key_code::enter);
    run.type(key_code::escape);
    const ProgramEnded ended = run.run();
    EXPECT_EQ(ended.exit_code, 5);
    EXPECT_EQ(ended.message.rfind("Runtime error 5 at ", 0), 0u) << ended.message;
  }
}

}  // namespace
}  // namespace velra
