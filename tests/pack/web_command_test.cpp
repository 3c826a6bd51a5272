// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/web_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "pack/sha256.h"
#include "pack/source_commands.h"
#include "support/folder_snapshot.h"
#include "support/full_disk.h"
#include "support/temp_dir.h"

namespace velra::pack {
namespace {

namespace fs = std::filesystem;

// Reads in binary so that CR LF and the bytes of the program files compare exactly. A file that
// cannot be opened gives an empty string, not an error.
std::string read_all(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct WebRun {
  int code = 0;
  std::string out, err;
};

// Calls the command in this process and catches both its streams. The views in args point into
// strings, which has to outlive the call.
WebRun run(const std::vector<std::string>& strings) {
  const std::vector<std::string_view> args(strings.begin(), strings.end());
  std::ostringstream out, err;
  const int code = web_command.run(args, out, err);
  return {code, out.str(), err.str()};
}

// A browser build with recognisable bytes in each file and the marks velra-pack fills in, and
// a pack of two articles.
struct WebFixture : ::testing::Test {
  // Has to stay the first member: members are initialised in the order they are declared, and the
  // three paths below are made from dir.path().
  testing::TempDir dir;
  // SetUp creates web and pack but not out, so a test can take the existence of out as proof that
  // the command wrote something.
  fs::path web = dir.path() / "web", pack = dir.path() / "pack", out = dir.path() / "out";
  void SetUp() override {
    fs::create_directories(web);
    fs::create_directories(pack);
    // Each stream here is a temporary that closes at the end of its statement, so the file is
    // complete on disk before a test runs the command.
    std::ofstream(web / "index.html", std::ios::binary)
        << "<!--velra:head--><title>velra</title><!--/velra:head-->\n"
           "<!--velra:pack--><!--/velra:pack-->\n";
    std::ofstream(web / "sw.js", std::ios::binary)
        << "const files = /*velra:files*/{}/*/velra:files*/;\n";
    for (const char* name : {"velra.js", "velra.wasm"}) {
      std::ofstream(web / name, std::ios::binary) << "page file " << name;
    }
    write_pack("first");
  }
  // Replaces both pack files. Only the first article's body depends on text; the index stays the
  // same, so a second call changes velra01.dat alone.
  void write_pack(const std::string& text) {
    std::ofstream(pack / "velra01.ndx", std::ios::binary)
        << "ann\r\nthe first title\r\none\r\nbob\r\nthe second\r\ntwo\r\n";
    std::ofstream(pack / "velra01.dat", std::ios::binary)
        << "--^^--begin: one\r\n|14" << text << "\r\n--^^--end: one\r\n--^^--begin: two\r\nb\r\n"
        << "--^^--end: two\r\n";
  }
  // Counts the entries directly inside the folder, subfolders included, without going down into
  // them.
  std::size_t files_in(const fs::path& folder) const {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
  }
};

TEST_F(WebFixture, WritesThePageWithThePacksPartsAndCopiesTheRest) {
  const WebRun result = run({"--web", web.string(), pack.string(), out.string()});
  ASSERT_EQ(result.code, 0) << result.err;
  for (const char* name : {"velra.js", "velra.wasm"}) {
    EXPECT_EQ(read_all(out / name), read_all(web / name)) << name;
  }
  for (const char* name : {"velra01.ndx", "velra01.dat"}) {
    EXPECT_EQ(read_all(out / name), read_all(pack / name)) << name;
  }
  // With no --title, the page takes the title of the first article in the index.
  const std::string index = read_all(out / "index.html");
  EXPECT_NE(index.find("<title>the first title</title>"), std::string::npos) << index;
  // The colour code |14 before the text turns into the class c14 on its span.
  EXPECT_NE(index.find("<span class=\"c14\">first</span>"), std::string::npos) << index;
  EXPECT_NE(index.find("\"velra01.dat\":\"" + sha256_hex(read_all(pack / "velra01.dat")) + "\""),
            std::string::npos);
  // The worker holds the digest of the finished index.html, which itself holds the digest of
  // velra01.dat. The page therefore has to be filled in before the worker, and a change in the
  // pack reaches sw.js through both.
  const std::string worker = read_all(out / "sw.js");
  EXPECT_NE(worker.find("\"index.html\":\"" + sha256_hex(index) + "\""), std::string::npos)
      << worker;
  // This stamp file marks the folder as a page of this command; a later run into the same folder
  // depends on it.
  EXPECT_TRUE(read_all(out / "velra-page.txt").starts_with("This folder is a page written by "));
#if VELRA_PACK_PICTURES
  EXPECT_TRUE(read_all(out / "icon.png").starts_with("\x89PNG"));
  // Two filled-in files, two copied program files, two pack files, the stamp and the icon make
  // eight; without picture support there is no icon, so seven.
  EXPECT_EQ(files_in(out), 8u);
#else
  EXPECT_EQ(files_in(out), 7u);
#endif
  EXPECT_NE(result.out.find("wrote " + out.string()), std::string::npos) << result.out;
}

// The given title wins over the first article's, and its markup characters are escaped so that
// they show as text.
TEST_F(WebFixture, TitleGivenNamesThePage) {
  ASSERT_EQ(run({"--title", "A <b> pack", "--web", web.string(), pack.string(), out.string()}).code,
            0);
  EXPECT_NE(read_all(out / "index.html").find("<title>A &lt;b&gt; pack</title>"),
            std::string::npos);
}

TEST_F(WebFixture, PublishingAgainWritesOverItsOwnPageAndKeepsOtherFiles) {
  ASSERT_EQ(run({"--web", web.string(), pack.string(), out.string()}).code, 0);
  const std::string first_worker = read_all(out / "sw.js");
  // A file the command does not write itself, put there between the two runs to see that the
  // second leaves it alone.
  std::ofstream(out / "CNAME") << "pack.example\n";
  write_pack("second");
  const WebRun again = run({"--web", web.string(), pack.string(), out.string()});
  ASSERT_EQ(again.code, 0) << again.err;
  EXPECT_EQ(read_all(out / "velra01.dat"), read_all(pack / "velra01.dat"));
  EXPECT_NE(read_all(out / "index.html").find(">second</span>"), std::string::npos);
  // Other contents, another worker: the browser takes the new page and drops the old files.
  EXPECT_NE(read_all(out / "sw.js"), first_worker);
  EXPECT_EQ(read_all(out / "CNAME"), "pack.example\n");
}

TEST_F(WebFixture, AFolderOfOtherFilesIsRefusedWithUnpacksExitCode) {
  // A folder for each command, so that neither run can change what the other finds.
  for (const char* folder : {"busy-web", "busy-unpack"}) {
    fs::create_directories(dir.path() / folder);
    std::ofstream(dir.path() / folder / "keep.txt") << "mine";
  }
  // A stamp that is not this command's does not make a folder its page.
  std::ofstream(dir.path() / "busy-web" / "velra-page.txt") << "my own notes\n";
  const WebRun web_run =
      run({"--web", web.string(), pack.string(), (dir.path() / "busy-web").string()});
  std::ostringstream unpack_out, unpack_err;
  const std::vector<std::string> unpack_args = {pack.string(),
                                                (dir.path() / "busy-unpack").string()};
  const int unpack_code = run_unpack(unpack_args, unpack_out, unpack_err);
  // Fixes the value at 1 before the two codes are compared; equality alone would also hold if both
  // commands succeeded.
  EXPECT_EQ(unpack_code, 1) << unpack_err.str();
  EXPECT_EQ(web_run.code, unpack_code) << web_run.err;
  EXPECT_NE(web_run.err.find("is not empty and holds no page of velra-pack web"), std::string::npos)
      << web_run.err;
  EXPECT_EQ(read_all(dir.path() / "busy-web" / "keep.txt"), "mine");
  // keep.txt and the foreign velra-page.txt, with nothing added by the refused run.
  EXPECT_EQ(files_in(dir.path() / "busy-web"), 2u);

  std::ofstream(dir.path() / "a-file") << "x";
  const WebRun onto_file =
      run({"--web", web.string(), pack.string(), (dir.path() / "a-file").string()});
  EXPECT_EQ(onto_file.code, 1);
  EXPECT_NE(onto_file.err.find("exists and is not a folder"), std::string::npos) << onto_file.err;
}

TEST_F(WebFixture, RefusesWhatItCannotDoAndWritesNothing) {
  fs::create_directories(dir.path() / "no-pack");
  fs::create_directories(dir.path() / "no-web");
  fs::create_directories(dir.path() / "old-web");
  // All four build files are present, so the missing marks are the only reason left to refuse this
  // folder.
  for (const char* name : {"index.html", "sw.js", "velra.js", "velra.wasm"}) {
    std::ofstream(dir.path() / "old-web" / name) << "no marks";
  }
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
      {"a browser build without the marks",
       {"--web", (dir.path() / "old-web").string(), pack.string(), out.string()},
       "index.html: not the page this velra-pack fills in"},
      {"one operand", {"--web", web.string(), pack.string()}, "needs a pack folder"},
      {"--web without a folder", {pack.string(), out.string(), "--web"}, "--web needs a folder"},
      {"--title without a title", {pack.string(), out.string(), "--title"}, "--title needs"},
      {"an unknown option", {"--gzip", pack.string(), out.string()}, "unknown option '--gzip'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const WebRun result = run(c.args);
    // 2 is the code for bad arguments and unusable input; a target folder that is already taken
    // gives 1 instead.
    EXPECT_EQ(result.code, 2);
    EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
    // The cases share one out path, so a case that created it would also fail the ones after it.
    EXPECT_FALSE(fs::exists(out));
  }
}

// A pack received from someone else may hold links to any file its reader can read: web
// publishes the pack's own regular files only.
TEST_F(WebFixture, RefusesAPackFileThatIsALink) {
  std::ofstream(dir.path() / "passwd") << "root:x:0:0";
  // Each pack file is the link in turn while the other is a regular copy, so the refusal can come
  // only from the file named in the trace.
  for (const char* name : {"velra01.ndx", "velra01.dat"}) {
    SCOPED_TRACE(name);
    const fs::path linked = dir.path() / (std::string("linked-") + name);
    fs::create_directories(linked);
    for (const char* other : {"velra01.ndx", "velra01.dat"}) {
      // The string_view makes this compare the text of the names; two plain const char pointers
      // would compare addresses.
      if (std::string_view(other) == name) {
        fs::create_symlink(dir.path() / "passwd", linked / other);
      } else {
        fs::copy_file(pack / other, linked / other);
      }
    }
    const WebRun result = run({"--web", web.string(), linked.string(), out.string()});
    EXPECT_EQ(result.code, 2);
    // The message has to give the path of the link inside the pack, not that of the file it points
    // to.
    EXPECT_NE(result.err.find((linked / name).string() + ": is a symbolic link"), std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("web publishes only regular files"), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(out));
  }
}

TEST_F(WebFixture, AFullDiskLeavesNoHalfPageAndSaysWhere) {
  const testing::FullDisk disk(dir.path() / "disk", 64);
  // The test needs a real small disk, so where one cannot be mounted it is skipped rather than
  // failed.
  if (!disk.mounted()) GTEST_SKIP() << testing::FullDisk::skip_reason;
  // The page's program is larger than the whole disk.
  std::ofstream(web / "velra.wasm", std::ios::binary) << std::string(200000, 'w');
  const fs::path target = dir.path() / "disk" / "page";
  const WebRun result = run({"--web", web.string(), pack.string(), target.string()});
  EXPECT_EQ(result.code, 2);
  // The path named is the file being written in the target, not its source in the browser build.
  EXPECT_NE(result.err.find((target / "velra.wasm").string() + ": no space left on device"),
            std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("nothing written"), std::string::npos) << result.err;
  // The whole disk is looked at, not just the target, so the page folder itself has to be gone as
  // well as the files written before the space ran out.
  EXPECT_TRUE(testing::folder_snapshot(dir.path() / "disk").empty());
}

}  // namespace
}  // namespace velra::pack
