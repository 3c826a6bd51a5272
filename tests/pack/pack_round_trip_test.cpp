// SPDX-License-Identifier: GPL-2.0-or-later
// Unpacking a pack into a source folder and building it again gives the same two files.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <variant>

#include "pack/pack_files.h"
#include "pack/pack_unpacker.h"
#include "pack/source_folder.h"
#include "support/temp_dir.h"

namespace velra::pack {
namespace {

// Checks the path from pack bytes to source folder and back. expect_round_trip takes the bytes
// through unpacking, writing, reading and building, and compares them with the input; two tests
// feed it real packs and a line of unusual bytes. The others cover the edges of that path: packs
// that unpacking refuses, keys that cannot serve as file names, and a target folder that already
// holds something.
std::string read_bytes(const std::string& path) {
  // Binary mode matters because the comparison is by bytes: a text mode that translates line ends
  // would hide a lost CR.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return std::move(bytes).str();
}

std::string fixture(const std::string& name) {
  return std::string(VELRA_FIXTURES) + "/" + name;
}

// Unpacks the two files into a source folder, reads it back and builds it again.
void expect_round_trip(const std::string& index, const std::string& data) {
  const auto unpacked = unpack_pack_files(index, data);
  // The assertions leave just this helper, not the calling test, so a loop over several packs goes
  // on to the next one.
  ASSERT_TRUE(std::holds_alternative<PackSource>(unpacked))
      << format_source_error(std::get<SourceError>(unpacked));
  testing::TempDir scratch;
  // The folder is not created here; writing the source has to make it.
  const auto folder = scratch.path() / "source";
  // An empty result means success; a result that holds a value is an error.
  ASSERT_FALSE(write_source_folder(std::get<PackSource>(unpacked), folder));
  const SourceReadResult read = read_source_folder(folder);
  // Each read error is reported without stopping, so the build below still runs and its difference
  // is shown as well.
  for (const auto& error : read.errors) ADD_FAILURE() << format_source_error(error);
  const PackFiles built = build_pack_files(read.source);
  EXPECT_EQ(built.index, index);
  EXPECT_EQ(built.data, data);
}

TEST(PackRoundTrip, UnpackThenBuildGivesTheSameBytes) {
  // The list includes a pack with an empty index, so round trips are not limited to packs the
  // check would accept.
  for (const std::string& pack : {std::string(VELRA_PACK), fixture("e2e"), fixture("e2e_viewer"),
                                  fixture("bad_packs/empty_index"), fixture("render")}) {
    SCOPED_TRACE(pack);
    expect_round_trip(read_bytes(pack + "/velra01.ndx"), read_bytes(pack + "/velra01.dat"));
  }
}

TEST(PackRoundTrip, EveryByteALineCanHoldComesBack) {
  // All but the line end's two bytes and the end of the data: the bell and backspace too,
  // which the source holds as control characters since build refuses their glyphs.
  std::string every;
  // The counter is an int because an unsigned char would wrap at 255 and the loop would not end.
  // Leaving out three values gives a line of 253 bytes.
  for (int byte = 0; byte < 256; ++byte) {
    if (byte != 10 && byte != 13 && byte != 26) every += static_cast<char>(byte);
  }
  const std::string index = "a\x07b\r\nt\x08\r\nk\r\n";
  // The blank line after the end marker belongs to the test: it has to come back too.
  const std::string data = "--^^--begin: k\r\n" + every + "\r\n--^^--end: k\r\n\r\n";
  expect_round_trip(index, data);
}

TEST(PackRoundTrip, PacksASourceFolderCannotHoldAreRefusedWithTheCause) {
  const struct {
    const char* name;
    std::string index;
    std::string data;
    const char* file;
    // Counted from 1 in the named file. For the menu in another order it is 6, the key of the
    // second entry, and for a missing end marker it is 1, the begin marker left open.
    std::size_t line;
    const char* says;
  } cases[] = {
      {"lone LF in the index", "a\nt\nk\n", "--^^--begin: k\r\n--^^--end: k\r\n", "velra01.ndx", 1,
       "not CR LF"},
      {"byte 26", "a\r\nt\r\nk\r\n", "--^^--begin: k\r\nx\x1a\r\n--^^--end: k\r\n", "velra01.dat",
       2, "byte 26"},
      {"no end marker", "a\r\nt\r\nk\r\n", "--^^--begin: k\r\nx\r\n", "velra01.dat", 1,
       "no end marker"},
      {"key with no block", "a\r\nt\r\nk\r\n", "--^^--begin: k \r\n--^^--end: k \r\n",
       "velra01.ndx", 3, "names no block"},
      {"two blocks, one key", "a\r\nt\r\nk\r\n",
       "--^^--begin: k\r\n--^^--end: k\r\n--^^--begin: k\r\n--^^--end: k\r\n", "velra01.dat", 3,
       "same key"},
      {"text between blocks", "a\r\nt\r\nk\r\n", "--^^--begin: k\r\n--^^--end: k\r\nnote\r\n",
       "velra01.dat", 3, "outside the blocks"},
      {"menu out of block order", "a\r\nt\r\nq\r\na\r\nt\r\nk\r\n",
       "--^^--begin: k\r\n--^^--end: k\r\n--^^--begin: q\r\n--^^--end: q\r\n", "velra01.ndx", 6,
       "another order"},
      {"short last entry", "a\r\nt\r\n", "", "velra01.ndx", 2, "fewer than three"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto unpacked = unpack_pack_files(c.index, c.data);
    // Needed before std::get, which throws if the pack was unpacked after all.
    ASSERT_TRUE(std::holds_alternative<SourceError>(unpacked));
    const auto& error = std::get<SourceError>(unpacked);
    EXPECT_EQ(error.file, c.file);
    EXPECT_EQ(error.line, c.line);
    EXPECT_NE(error.message.find(c.says), std::string::npos) << error.message;
  }
}

TEST(PackRoundTrip, KeysThatAreNoPlainFileNameGetNumberedFiles) {
  // The keys hold path separators, a capital letter and a dot. The first would lead out of the
  // source folder if it were used as a file name.
  const std::string index = "a\r\nt\r\n../../x\r\na\r\nt\r\nCaps\r\na\r\nt\r\nx.txt\r\n";
  const std::string data =
      "--^^--begin: ../../x\r\n--^^--end: ../../x\r\n--^^--begin: Caps\r\n--^^--end: Caps\r\n"
      "--^^--begin: x.txt\r\n--^^--end: x.txt\r\n";
  const auto unpacked = unpack_pack_files(index, data);
  ASSERT_TRUE(std::holds_alternative<PackSource>(unpacked));
  const auto& articles = std::get<PackSource>(unpacked).articles;
  ASSERT_EQ(articles.size(), 3u);
  // The numbers follow the order of the articles and start at 1.
  EXPECT_EQ(articles[0].name, "article-1");
  EXPECT_EQ(articles[1].name, "article-2");
  EXPECT_EQ(articles[2].name, "article-3");

  testing::TempDir scratch;
  ASSERT_FALSE(write_source_folder(std::get<PackSource>(unpacked), scratch.path() / "s"));
  const auto read = read_source_folder(scratch.path() / "s");
  EXPECT_TRUE(read.errors.empty());
  // The same data means the real keys were kept in the source, although the file names no longer
  // show them.
  EXPECT_EQ(build_pack_files(read.source).data, data);
}

TEST(PackRoundTrip, UnpackWritesOnlyIntoAnEmptyFolder) {
  testing::TempDir scratch;
  scratch.write("keep.txt", "mine");
  PackSource source;
  SourceArticle article;
  // Name and key are set together, so the article is a valid one and the folder's contents are the
  // sole reason to refuse.
  article.name = article.key = "a";
  article.lines = {"x"};
  source.articles.push_back(article);
  const auto refused = write_source_folder(source, scratch.path());
  ASSERT_TRUE(refused);
  EXPECT_NE(refused->cause.find("not empty"), std::string::npos);
  // Refusing is not enough: the file that was there must still have its contents.
  EXPECT_EQ(read_bytes(scratch.file("keep.txt")), "mine");
}

}  // namespace
}  // namespace velra::pack
