// SPDX-License-Identifier: GPL-2.0-or-later
// Reading a writer's source folder: what it builds into, and every fault with its place.
#include "pack/source_folder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "pack/pack_files.h"
#include "support/temp_dir.h"

namespace velra::pack {
namespace {

using Files = std::map<std::string, std::string>;

// Writes the map's files into the scratch folder, then reads that folder as a source. The map
// hands them over sorted by name, so an expected article order can come only from the text of
// "order". Nothing is cleared first: files from an earlier call with the same scratch folder would
// still be read.
SourceReadResult read_folder(const testing::TempDir& scratch, const Files& files) {
  for (const auto& [name, text] : files) scratch.write(name, text);
  return read_source_folder(scratch.path());
}

// Four articles' worth of edge cases are packed into three: comments and blank lines in the order
// file, a name given with its .txt, mixed line ends, an empty body, a missing final newline and a
// key of its own.
TEST(SourceFolder, BuildsIndexAndDataInCodePage437WithCrLf) {
  testing::TempDir scratch;
  const auto read = read_folder(
      scratch, {{"order", "# menu\nintro\n\nextra\nlast.txt\n"},
                {"preamble", "top ═══\n"},
                {"intro.txt", "title: Café ░\nauthor: pelt\n\n|11first\r\n\nthird"},
                {"extra.txt", "title: x\nauthor: y\nmenu: no\nblank lines after: 0\n\n"},
                {"last.txt", "author: mordant\ntitle: t\nkey: k2\n\n└─┘\n"}});
  ASSERT_TRUE(read.errors.empty()) << format_source_error(read.errors.front());
  const PackFiles built = build_pack_files(read.source);
  // Three lines per article: author, title, key, whichever field the source put first. "extra"
  // says "menu: no" and so is absent. The key is the file's name without .txt unless a key field
  // replaces it, as k2 does for last.txt.
  EXPECT_EQ(built.index, "pelt\r\nCaf\x82 \xB0\r\nintro\r\nmordant\r\nt\r\nk2\r\n");
  // "extra" still has its block here, though the index leaves it out. One blank line follows a
  // block by default; "blank lines after: 0" removes it, so the k2 block begins directly after the
  // end of "extra".
  EXPECT_EQ(built.data,
            "top \xCD\xCD\xCD\r\n"
            "--^^--begin: intro\r\n|11first\r\n\r\nthird\r\n--^^--end: intro\r\n\r\n"
            "--^^--begin: extra\r\n--^^--end: extra\r\n"
            "--^^--begin: k2\r\n\xC0\xC4\xD9\r\n--^^--end: k2\r\n\r\n");
}

TEST(SourceFolder, FaultsAreReportedWithFileLineAndColumn) {
  const struct {
    const char* name;
    Files files;
    const char* file;
    // Lines and columns count from 1, and 0 means there is no such place: a missing order file has
    // neither, an unfinished header has its last line but no column. In "price: 5 €" the sign is
    // the tenth character, hence column 10.
    std::size_t line;
    std::size_t column;
    const char* says;
  } cases[] = {
      {"no order file", {{"a.txt", "title: t\nauthor: a\n\n"}}, "order", 0, 0, "order file"},
      {"order names a missing file",
       {{"order", "a\nb\n"}, {"a.txt", "title: t\nauthor: a\n\n"}},
       "order",
       2,
       1,
       "no article file"},
      {"name reaching outside the folder",
       {{"order", "../x\n"}},
       "order",
       1,
       1,
       "not an article name"},
      {"a name listed twice",
       {{"order", "a\na\n"}, {"a.txt", "title: t\nauthor: a\n\n"}},
       "order",
       2,
       1,
       "twice"},
      {"an article left out of the order",
       {{"order", "a\n"}, {"a.txt", "title: t\nauthor: a\n\n"}, {"b.txt", "x"}},
       "b.txt",
       1,
       1,
       "not in the order file"},
      {"a character with no code page 437 form",
       {{"order", "a\n"}, {"a.txt", "title: t\nauthor: a\n\nfine\nprice: 5 €\n"}},
       "a.txt",
       5,
       10,
       "U+20AC"},
      {"the same in a title",
       {{"order", "a\n"}, {"a.txt", "title: 5 €\nauthor: a\n\n"}},
       "a.txt",
       1,
       10,
       "U+20AC"},
      {"no title", {{"order", "a\n"}, {"a.txt", "author: a\n\n"}}, "a.txt", 1, 1, "no title"},
      {"unknown field",
       {{"order", "a\n"}, {"a.txt", "title: t\nauthor: a\ndate: 1994\n\n"}},
       "a.txt",
       3,
       1,
       "unknown field"},
      {"header never ends",
       {{"order", "a\n"}, {"a.txt", "title: t\nauthor: a\n"}},
       "a.txt",
       2,
       0,
       "no end"},
      {"empty key",
       {{"order", "a\n"}, {"a.txt", "title: t\nauthor: a\nkey:\n\n"}},
       "a.txt",
       3,
       1,
       "empty"},
      {"two articles, one key",
       {{"order", "a\nb\n"},
        {"a.txt", "title: t\nauthor: a\n\n"},
        {"b.txt", "title: t\nauthor: a\nkey: a\n\n"}},
       "b.txt",
       3,
       1,
       "also the key"},
      {"a line that is the end marker",
       {{"order", "a\n"}, {"a.txt", "title: t\nauthor: a\n\nx\n--^^--end: a\ny\n"}},
       "a.txt",
       5,
       1,
       "end marker"},
      {"a line that is another article's begin marker",
       {{"order", "a\nb\n"},
        {"a.txt", "title: t\nauthor: a\n\n--^^--begin: b\n"},
        {"b.txt", "title: t\nauthor: a\n\n"}},
       "a.txt",
       4,
       1,
       "begin marker"},
      {"a lone CR",
       {{"order", "a\n"}, {"a.txt", "title: t\nauthor: a\n\nab\rc\n"}},
       "a.txt",
       4,
       3,
       "carriage return"},
      {"bad blank lines after",
       {{"order", "a\n"}, {"a.txt", "title: t\nauthor: a\nblank lines after: many\n\n"}},
       "a.txt",
       3,
       20,
       "0 to 99"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, since an article file left by the case before would itself be a
    // fault: it would not be in the order file.
    testing::TempDir scratch;
    const auto read = read_folder(scratch, c.files);
    // front() needs a non-empty list, so this has to stop the test.
    ASSERT_FALSE(read.errors.empty());
    const auto& error = read.errors.front();
    EXPECT_EQ(error.file, scratch.file(c.file));
    EXPECT_EQ(error.line, c.line);
    EXPECT_EQ(error.column, c.column);
    EXPECT_NE(error.message.find(c.says), std::string::npos) << error.message;
  }
}

// One fault in a.txt, the title's character, and two in b.txt, the missing author and the body's
// character, make three. Reading must therefore go on past a fault, both within a file and into
// the next one.
TEST(SourceFolder, EveryFaultIsReportedNotJustTheFirst) {
  testing::TempDir scratch;
  const auto read = read_folder(
      scratch,
      {{"order", "a\nb\n"}, {"a.txt", "title: €\nauthor: a\n\n"}, {"b.txt", "title: t\n\n✓\n"}});
  EXPECT_EQ(read.errors.size(), 3u);
}

TEST(SourceFolder, AByteOrderMarkIsNotText) {
  testing::TempDir scratch;
  // The order file's literal is split after the mark because a hex escape takes in every hex digit
  // that follows, and "a" is one. In a.txt the next letter is "t", which ends the escape by
  // itself.
  const auto read = read_folder(scratch, {{"order",
                                           "\xEF\xBB\xBF"
                                           "a\n"},
                                          {"a.txt", "\xEF\xBB\xBFtitle: t\nauthor: a\n\nx\n"}});
  ASSERT_TRUE(read.errors.empty()) << format_source_error(read.errors.front());
  EXPECT_EQ(read.source.articles.at(0).title, "t");
}

}  // namespace
}  // namespace velra::pack
