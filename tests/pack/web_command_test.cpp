// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/web_command.h"

#include <gtest/gtest.h>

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

namespace fs = std::filesystem;

std::string read_all(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct WebRun {
  int code = 0;
  std::string out, err;
};

WebRun run(const std::vector<std::string>& strings) {
  const std::vector<std::string_view> args(strings.begin(), strings.end());
  std::ostringstream out, err;
  const int code = web_command.run(args, out, err);
  return {code, out.str(), err.str()};
}

// A browser build and a pack with recognisable bytes in each file.
struct WebFixture : ::testing::Test {
  testing::TempDir dir;
  fs::path web = dir.path() / "web", pack = dir.path() / "pack", out = dir.path() / "out";
  void SetUp() override {
    fs::create_directories(web);
    fs::create_directories(pack);
    for (const char* name : {"index.html", "velra.js", "velra.wasm"}) {
      std::ofstream(web / name, std::ios::binary) << "page file " << name;
    }
    for (const char* name : {"velra01.ndx", "velra01.dat"}) {
      std::ofstream(pack / name, std::ios::binary) << "pack file " << name << "\r\n\x1a";
    }
  }
};

TEST_F(WebFixture, WritesThePageAndThePackByteForByte) {
  const WebRun result = run({"--web", web.string(), pack.string(), out.string()});
  ASSERT_EQ(result.code, 0) << result.err;
  for (const char* name : {"index.html", "velra.js", "velra.wasm"}) {
    EXPECT_EQ(read_all(out / name), read_all(web / name)) << name;
  }
  for (const char* name : {"velra01.ndx", "velra01.dat"}) {
    EXPECT_EQ(read_all(out / name), read_all(pack / name)) << name;
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 5);
  EXPECT_NE(result.out.find("the page 58 bytes (from " + web.string() + "), the pack 48 bytes"),
            std::string::npos)
      << result.out;
}

TEST_F(WebFixture, RefusesWhatItCannotDoAndWritesNothing) {
  fs::create_directories(dir.path() / "busy");
  std::ofstream(dir.path() / "busy" / "keep.txt") << "mine";
  fs::create_directories(dir.path() / "no-pack");
  fs::create_directories(dir.path() / "no-web");
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* says;
  };
  const Case cases[] = {
      {"no pack index",
       {"--web", web.string(), (dir.path() / "no-pack").string(), out.string()},
       "velra01.ndx: no such file"},
      {"no browser build",
       {"--web", (dir.path() / "no-web").string(), pack.string(), out.string()},
       "index.html: no such file (build the page with scripts/build-web"},
      {"OUT holds files",
       {"--web", web.string(), pack.string(), (dir.path() / "busy").string()},
       "exists and is not an empty folder"},
      {"one operand", {"--web", web.string(), pack.string()}, "needs a pack folder"},
      {"--web without a folder", {pack.string(), out.string(), "--web"}, "--web needs a folder"},
      {"an unknown option", {"--gzip", pack.string(), out.string()}, "unknown option '--gzip'"},
  };
  for (const Case& c : cases) {
    const WebRun result = run(c.args);
    EXPECT_EQ(result.code, 2) << c.what;
    EXPECT_NE(result.err.find(c.says), std::string::npos) << c.what << ": " << result.err;
    EXPECT_FALSE(fs::exists(out)) << c.what;
  }
  EXPECT_EQ(read_all(dir.path() / "busy" / "keep.txt"), "mine");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "busy"), fs::directory_iterator()),
            1);
}

// A pack received from someone else may hold links to any file its reader can read: web
// publishes the pack's own regular files only.
TEST_F(WebFixture, RefusesAPackFileThatIsALink) {
  std::ofstream(dir.path() / "passwd") << "root:x:0:0";
  for (const char* name : {"velra01.ndx", "velra01.dat"}) {
    SCOPED_TRACE(name);
    const fs::path linked = dir.path() / (std::string("linked-") + name);
    fs::create_directories(linked);
    for (const char* other : {"velra01.ndx", "velra01.dat"}) {
      if (std::string_view(other) == name) {
        fs::create_symlink(dir.path() / "passwd", linked / other);
      } else {
        fs::copy_file(pack / other, linked / other);
      }
    }
    const WebRun result = run({"--web", web.string(), linked.string(), out.string()});
    EXPECT_EQ(result.code, 2);
    EXPECT_NE(result.err.find((linked / name).string() + ": is a symbolic link"), std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("web publishes only regular files"), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(out));
  }
}

TEST_F(WebFixture, AFullDiskLeavesNoHalfPageAndSaysWhere) {
  const testing::FullDisk disk(dir.path() / "disk", 64);
  if (!disk.mounted()) GTEST_SKIP() << testing::FullDisk::skip_reason;
  // The page's program is larger than the whole disk.
  std::ofstream(web / "velra.wasm", std::ios::binary) << std::string(200000, 'w');
  const fs::path target = dir.path() / "disk" / "page";
  const WebRun result = run({"--web", web.string(), pack.string(), target.string()});
  EXPECT_EQ(result.code, 2);
  EXPECT_NE(result.err.find((target / "velra.wasm").string() + ": no space left on device"),
            std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("nothing written"), std::string::npos) << result.err;
  EXPECT_TRUE(testing::folder_snapshot(dir.path() / "disk").empty());
}

}  // namespace
}  // namespace velra::pack
