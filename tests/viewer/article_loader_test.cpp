// SPDX-License-Identifier: GPL-2.0-or-later
#include "viewer/article_loader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace velra {
namespace {

// Checks how load_article finds one keyed block in a data file and copies its lines into a
// LineStore. The tests build the file's bytes in memory, write them to a temporary directory and
// run the loader. They then compare the error, the line count and the slots: article lines start
// at slot 1, and the slot after the last one shows what ended the article. Cases that load more
// than once reuse one store, so slots can still hold lines of an earlier article.
std::string crlf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// Holds copies of the slots, so a result stays valid when a later load overwrites the store.
struct Loaded {
  ArticleLoadResult result;
  std::vector<std::string> lines;  // slots 1 to count
  std::string after;               // slot count + 1
};

// GoogleTest builds a new fixture for each test, so the store starts fresh per test but is shared
// by the loads inside one.
class ArticleLoaderTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test reads slots that were
  // not obtained.
  void SetUp() override { ASSERT_TRUE(store.allocate_slots()); }

  Loaded load(const std::string& bytes, std::string_view key) {
    const std::string path = dir.write("velra01.dat", bytes);
    Loaded loaded;
    loaded.result = load_article(file, path.c_str(), store, key);
    for (int n = 1; n <= loaded.result.count; ++n) {
      loaded.lines.emplace_back(store.slot(n).view());
    }
    // With a full article of 1199 lines this reads slot 1200, which is why the count has to stop
    // one short of it.
    loaded.after = std::string(store.slot(loaded.result.count + 1).view());
    return loaded;
  }

  testing::TempDir dir;
  DosTextFile file;
  LineStore store;
};

// The file lines are given without line ends; crlf adds them before the load. In these cases the
// slot behind the article holds the end marker as stored.
struct MarkerCase {
  const char* label;
  std::vector<std::string> file;
  std::string key;
  std::vector<std::string> article;
  std::string after;
};

TEST_F(ArticleLoaderTest, FindsTheBlockByWholeLineMarkers) {
  const std::string long_line(200, 'w');
  const std::vector<MarkerCase> cases = {
      {"lines strictly between the markers",
       {"free text", "--^^--begin: moon", "one", "two", "--^^--end: moon", "tail"},
       "moon",
       {"one", "two"},
       "--^^--end: moon"},
      {"end marker right after the begin marker is an empty article",
       {"--^^--begin: moon", "--^^--end: moon", "stray"},
       "moon",
       {},
       "--^^--end: moon"},
      {"a key that begins a longer key does not match the longer key's markers",
       {"--^^--begin: moonlight", "wrong", "--^^--end: moonlight", "--^^--begin: moon", "right",
        "--^^--end: moonlight", "--^^--end: moon"},
       "moon",
       {"right", "--^^--end: moonlight"},
       "--^^--end: moon"},
      {"a longer key does not match a shorter key's markers",
       {"--^^--begin: moon", "wrong", "--^^--end: moon", "--^^--begin: moonlight", "right",
        "--^^--end: moonlight"},
       "moonlight",
       {"right"},
       "--^^--end: moonlight"},
      {"a begin marker with a trailing blank is not a marker",
       {"--^^--begin: moon ", "wrong", "--^^--begin: moon", "right", "--^^--end: moon"},
       "moon",
       {"right"},
       "--^^--end: moon"},
      {"an end marker with a trailing blank is a line of the article",
       {"--^^--begin: moon", "a", "--^^--end: moon ", "b", "--^^--end: moon"},
       "moon",
       {"a", "--^^--end: moon ", "b"},
       "--^^--end: moon"},
      {"a leading blank is not trimmed either",
       {" --^^--begin: moon", "wrong", "--^^--begin: moon", "right", "--^^--end: moon"},
       "moon",
       {"right"},
       "--^^--end: moon"},
      {"upper and lower case are distinct",
       {"--^^--begin: Moon", "wrong", "--^^--end: Moon", "--^^--BEGIN: moon", "--^^--begin: moon",
        "right", "--^^--end: Moon", "--^^--end: moon"},
       "moon",
       {"right", "--^^--end: Moon"},
       "--^^--end: moon"},
      {"two blocks with the same key: the first is loaded",
       {"--^^--begin: moon", "first", "--^^--end: moon", "--^^--begin: moon", "second",
        "--^^--end: moon"},
       "moon",
       {"first"},
       "--^^--end: moon"},
      {"other keys' markers inside the block are ordinary lines",
       {"--^^--begin: moon", "--^^--begin: sun", "--^^--end: sun", "--^^--end: moon"},
       "moon",
       {"--^^--begin: sun", "--^^--end: sun"},
       "--^^--end: moon"},
      {"a line of 200 characters is kept as its first 179",
       {"--^^--begin: moon", long_line, "--^^--end: moon"},
       "moon",
       {std::string(179, 'w')},
       "--^^--end: moon"},
      {"an empty key has markers ending in the blank",
       {"--^^--begin:", "--^^--begin: ", "x", "--^^--end: "},
       "",
       {"x"},
       "--^^--end: "},
  };
  // All cases load into the same store, so a wrong count or an unwritten end marker can show up as
  // text from the case before.
  for (const MarkerCase& c : cases) {
    SCOPED_TRACE(c.label);
    const Loaded loaded = load(crlf(c.file), c.key);
    EXPECT_EQ(loaded.result.error, 0);
    EXPECT_EQ(loaded.result.count, c.article.size());
    EXPECT_EQ(loaded.lines, c.article);
    EXPECT_EQ(loaded.after, c.after);
  }
}

TEST_F(ArticleLoaderTest, MarkersAreCutTo255LikeTheLinesTheyAreComparedWith) {
  // 13 + 250 characters: the begin marker keeps its first 255, and so does a line read from
  // the file, so a longer line with the same first 255 characters is the marker.
  const std::string key(250, 'k');
  // 13 + 250 + 4 = 267 characters. The cut to 255 leaves 242 of the k's, so "tail" is gone before
  // the comparison.
  const std::string begin = "--^^--begin: " + key + "tail";
  const std::string end = "--^^--end: " + key;  // 261 characters, cut to 255
  const Loaded loaded = load(crlf({begin, "body", end + "more"}), key);
  EXPECT_EQ(loaded.lines, std::vector<std::string>{"body"});
  // The marker is matched on 255 characters, but a slot keeps only 179, so the stored end marker
  // is shorter than the one compared.
  EXPECT_EQ(loaded.after, end.substr(0, 179));
}

TEST_F(ArticleLoaderTest, LoneLineFeedsAreTextSoTheyHideAMarker) {
  // Only CR LF ends a line here. The first marker and "wrong" therefore form one line that equals
  // no marker, and the second marker opens the block.
  const Loaded loaded =
      load("--^^--begin: moon\nwrong\r\n--^^--begin: moon\r\nright\r\n--^^--end: moon\r\n", "moon");
  EXPECT_EQ(loaded.lines, std::vector<std::string>{"right"});
}

TEST_F(ArticleLoaderTest, BeginMarkerThatNeverComesGivesAnEmptyArticle) {
  // The end marker for "moon" is present but has no begin marker before it, so it neither counts
  // as an error nor reaches slot 1.
  const Loaded loaded = load(crlf({"--^^--begin: sun", "text", "--^^--end: moon"}), "moon");
  EXPECT_EQ(loaded.result.error, 0);
  EXPECT_EQ(loaded.result.count, 0);
  EXPECT_EQ(loaded.after, "");
}

TEST_F(ArticleLoaderTest, EndMarkerThatNeverComesEndsTheArticleAtTheEndOfTheData) {
  const std::vector<std::string> lines = {"--^^--begin: moon", "one", "two", "--^^--end: sun"};
  // The second tail holds a real end marker behind byte 26. It must stay unread, so both tails
  // give the same three lines and an empty slot 4.
  for (const std::string& tail : {std::string(), std::string("\x1a--^^--end: moon\r\n")}) {
    SCOPED_TRACE(tail.empty() ? "file ends" : "byte 26 ends the data");
    const Loaded loaded = load(crlf(lines) + tail, "moon");
    EXPECT_EQ(loaded.result.error, 0);
    EXPECT_EQ(loaded.lines, (std::vector<std::string>{"one", "two", "--^^--end: sun"}));
    EXPECT_EQ(loaded.after, "");
  }
}

TEST_F(ArticleLoaderTest, LongArticleKeepsTheFirst1199LinesAndTheEndMarker) {
  std::vector<std::string> lines = {"--^^--begin: moon"};
  for (int i = 1; i <= 1500; ++i) lines.push_back("line " + std::to_string(i));
  lines.push_back("--^^--end: moon");
  lines.push_back("after");
  const Loaded loaded = load(crlf(lines), "moon");
  // Fatal on purpose: front and back on an empty vector would be undefined.
  ASSERT_EQ(loaded.result.count, 1199);
  EXPECT_EQ(loaded.lines.front(), "line 1");
  EXPECT_EQ(loaded.lines.back(), "line 1199");
  EXPECT_EQ(loaded.after, "--^^--end: moon");
}

// The exact fit: the last line takes slot 1199 and the end marker slot 1200, with nothing dropped.
TEST_F(ArticleLoaderTest, ArticleOf1199LinesFillsEverySlot) {
  std::vector<std::string> lines = {"--^^--begin: moon"};
  for (int i = 1; i <= 1199; ++i) lines.push_back("line " + std::to_string(i));
  lines.push_back("--^^--end: moon");
  const Loaded loaded = load(crlf(lines), "moon");
  EXPECT_EQ(loaded.result.count, 1199);
  EXPECT_EQ(std::string(store.slot(1200).view()), "--^^--end: moon");
}

// The second load writes "x" to slot 1 and its end marker to slot 2. Slot 3 is untouched, so
// readers must stop at the count.
TEST_F(ArticleLoaderTest, SlotsBeyondTheArticleKeepAnEarlierArticle) {
  load(crlf({"--^^--begin: a", "1", "2", "3", "4", "--^^--end: a"}), "a");
  const Loaded loaded = load(crlf({"--^^--begin: b", "x", "--^^--end: b"}), "b");
  EXPECT_EQ(loaded.lines, std::vector<std::string>{"x"});
  EXPECT_EQ(std::string(store.slot(3).view()), "3");
}

TEST_F(ArticleLoaderTest, MarkersAcrossTheReadBufferBoundaryStillMatch) {
  // Shifts the begin marker, its CR LF and the article's lines across the reader's buffer end.
  const std::string marker = "--^^--begin: moon";
  // The marker starts shift bytes before the buffer size. With its 17 characters, shift 0 puts it
  // right at the boundary, 18 splits CR from LF, and 20 splits "one" after its first letter.
  for (std::size_t shift = 0; shift <= marker.size() + 3; ++shift) {
    SCOPED_TRACE(shift);
    std::string bytes(DosTextFile::buffer_size - shift - 2, 'f');
    bytes += "\r\n" + crlf({marker, "one", "--^^--end: moon"});
    const Loaded loaded = load(bytes, "moon");
    EXPECT_EQ(loaded.lines, std::vector<std::string>{"one"});
    EXPECT_EQ(loaded.after, "--^^--end: moon");
  }
}

// The file exists and has a matching begin marker, so error 203 can only come from the store
// without slots.
TEST_F(ArticleLoaderTest, SlotsNeverObtainedAreAHeapOverflow) {
  const std::string path = dir.write("velra01.dat", crlf({"--^^--begin: moon", "x"}));
  LineStore none;
  const ArticleLoadResult result = load_article(file, path.c_str(), none, "moon");
  EXPECT_EQ(result.error, 203);
  EXPECT_EQ(result.count, 0);
}

// The path is made but no file is written to it, so the load fails at opening and place names that
// step.
TEST_F(ArticleLoaderTest, MissingDataFileIsFileNotFoundWhenOpening) {
  const std::string path = dir.file("velra01.dat");
  const ArticleLoadResult result = load_article(file, path.c_str(), store, "moon");
  EXPECT_EQ(result.error, 2);
  EXPECT_STREQ(result.place, "opening the data file");
  EXPECT_EQ(result.count, 0);
}

}  // namespace
}  // namespace velra
