// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/web_page.h"

#include <gtest/gtest.h>

#include <string>

#include "pack/article_html.h"

namespace velra::pack {
namespace {

// The smallest template that page_index_html fills in: a pair of marks in the head and a pair in
// the body. What stands between the marks gives way to the page's own, so the placeholder title
// must be gone from the result.
const std::string page_template =
    "<head><!--velra:head--><title>velra</title><!--/velra:head--></head>"
    "<body><!--velra:pack--><!--/velra:pack--></body>";

// Three articles under two keys: "a key" comes twice with different texts, and "gone" has no text
// at all, so one fixture covers both the repeated key and the missing article.
PageParts two_articles() {
  PageParts parts;
  parts.title = "Tom & Jerry's <pack>";
  // The text is HTML already and goes into the page as it is, while title and author are plain
  // text.
  parts.articles = {{"a key", "First", "ann", std::string("<span class=\"c7\">hi</span>\n")},
                    {"gone", "Second", "bob", std::nullopt},
                    {"a key", "Again", "ann", std::string("x\n")}};
  // Needs the articles above it, since the description is made from them.
  parts.description = page_description(parts.articles);
  parts.digests = {{"velra.js", std::string(64, 'a')}, {"icon.png", std::string(64, 'b')}};
  return parts;
}

TEST(WebPage, TitleDescriptionAndIconGoInTheHead) {
  const auto html = page_index_html(page_template, two_articles());
  ASSERT_TRUE(html);
  EXPECT_NE(html->find("<title>Tom &amp; Jerry&#39;s &lt;pack&gt;</title>"), std::string::npos);
  EXPECT_EQ(html->find("<title>velra</title>"), std::string::npos);
  // ann wrote two of the three articles but is named once. The titles are all listed, the repeated
  // key's and the missing article's too.
  EXPECT_NE(html->find("<meta name=\"description\" content=\"3 articles by ann and bob, read in "
                       "velra: First; Second; Again.\">"),
            std::string::npos)
      << *html;
  // The query is the first 16 of the digest's 64 characters; the closing quote in the searched
  // text pins that length.
  EXPECT_NE(html->find("href=\"icon.png?v=bbbbbbbbbbbbbbbb\""), std::string::npos);
}

TEST(WebPage, ArticlesAreListedAndWrittenOnceEachWithoutScript) {
  const auto html = page_index_html(page_template, two_articles());
  ASSERT_TRUE(html);
  const std::size_t noscript = html->find("<noscript>");
  ASSERT_NE(noscript, std::string::npos);
  EXPECT_NE(html->find("<li><a href=\"#a key\">First</a> by ann</li>"), std::string::npos);
  EXPECT_NE(html->find("<li><a href=\"#a key\">Again</a> by ann</li>"), std::string::npos);
  // One block for one key, as velra loads the first.
  const std::size_t article = html->find("<article id=\"a key\">");
  // Without this check a missing block would pass the next one: npos + 1 wraps to 0, and the
  // second search would find nothing either.
  EXPECT_NE(article, std::string::npos);
  EXPECT_EQ(html->find("<article id=\"a key\">", article + 1), std::string::npos);
  EXPECT_NE(html->find("<pre class=\"c11\"><span class=\"c7\">hi</span>\n</pre>"),
            std::string::npos);
  EXPECT_NE(html->find("<article id=\"gone\">"), std::string::npos);
  EXPECT_NE(html->find("The pack has no article with this key."), std::string::npos);
}

TEST(WebPage, ThePacksDataIsJsonThatCannotEndItsScript) {
  PageParts parts = two_articles();
  // The description was made before this change, so of the two only the title in the data holds
  // these characters.
  parts.articles[0].title = "</script><!-- \"q\" \\ \x01";
  const auto html = page_index_html(page_template, parts);
  ASSERT_TRUE(html);
  const std::size_t open = html->find("<script type=\"application/json\" id=\"velra-pack\">");
  ASSERT_NE(open, std::string::npos);
  // A browser ends the script at the first "</script>", so the data is cut there. A title written
  // raw would end it too early, and the searches below would fail.
  const std::size_t close = html->find("</script>", open);
  const std::string json = html->substr(open, close - open);
  EXPECT_NE(json.find(R"("title":"\u003c/script\u003e\u003c!-- \"q\" \\ \u0001")"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find(R"("files":{"icon.png":"bbbb)"), std::string::npos) << json;
}

TEST(WebPage, JsonStringsEscapeWhatAScriptOrJsonWouldMisread) {
  struct Case {
    const char* text;
    const char* json;
  };
  const Case cases[] = {
      {"plain", R"("plain")"},
      {"a\"b\\c", R"("a\"b\\c")"},
      {"<&>", R"("\u003c\u0026\u003e")"},
      {"tab\there", R"("tab\u0009here")"},
      {"\xe2\x80\xa8line", R"("\u2028line")"},
      {"\xe2\x80\xa9", R"("\u2029")"},
      {"caf\xc3\xa9 \xe2\x96\x88", "\"caf\xc3\xa9 \xe2\x96\x88\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(json_string(c.text), c.json);
  }
}

TEST(WebPage, ATemplateWithoutTheMarksIsNotFilledIn) {
  EXPECT_FALSE(page_index_html("<title>velra</title>", two_articles()));
  EXPECT_FALSE(page_index_html("<!--velra:head--><!--/velra:head-->", two_articles()));
  EXPECT_FALSE(page_service_worker("const files = {};", {}));
}

TEST(WebPage, TheServiceWorkerListsEveryFilesDigest) {
  // The marks are JavaScript comments, so the template is a valid script even before it is filled
  // in. Marks and default {} are replaced together.
  const auto worker = page_service_worker("const files = /*velra:files*/{}/*/velra:files*/;",
                                          {{"index.html", "11"}, {"velra01.dat", "22"}});
  ASSERT_TRUE(worker);
  EXPECT_EQ(*worker, R"(const files = {"index.html":"11","velra01.dat":"22"};)");
}

TEST(WebPage, TheDescriptionStopsBeforeThreeHundredCharacters) {
  std::vector<PageArticle> articles;
  // Each title takes at least 26 characters with its "; ", so 40 of them come to over 1000 and the
  // list has to be cut.
  for (int i = 0; i < 40; ++i)
    articles.push_back({"k", "a title of some length " + std::to_string(i), "me", {}});
  const std::string description = page_description(articles);
  EXPECT_LE(description.size(), 301u);
  // The count is of all 40 articles, though only the first titles fit.
  EXPECT_TRUE(
      description.starts_with("40 articles by me, read in velra: a title of some length 0;"));
  EXPECT_TRUE(description.ends_with("."));
}

}  // namespace
}  // namespace velra::pack
