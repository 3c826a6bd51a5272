// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/article_html.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velra::pack {
namespace {

TEST(ArticleHtml, PipeColoursBecomeSpansOfTheirColourClasses) {
  // Light cyan, then |14 yellow on |B1 blue, then |07 light grey still on blue.
  const ArticleCells cells = draw_article_cells({"ab|14|B1cd|07e"}, 0);
  EXPECT_EQ(article_cells_html(cells),
            "<span class=\"c11\">ab</span><span class=\"c14\">|B1cd</span>"
            "<span class=\"c7\">e</span>\n");
}

TEST(ArticleHtml, BackgroundsShowAndTrailingBlanksOnBlackGo) {
  // Row one puts x and one blank on red, then two blanks on black: the red blank stays because it
  // shows, the black ones go. The empty row leaves only its line end. The last row holds the five
  // characters HTML needs escaped.
  const ArticleCells cells = draw_article_cells({"|B4x |B0  ", "", "|07<&>\"'"}, 0);
  EXPECT_EQ(article_cells_html(cells),
            "<span class=\"c11 b4\">x </span>\n\n"
            "<span class=\"c7\">&lt;&amp;&gt;&quot;&#39;</span>\n");
}

TEST(ArticleHtml, CodePage437GlyphsAreUnicode) {
  // Byte 0x1e is a control code in plain text, but here it has to come out as the glyph the
  // adapter draws, an up triangle.
  const ArticleCells cells = draw_article_cells({"\xdb\xb0\xcd\x82\x1e"}, 0);
  EXPECT_EQ(
      article_cells_html(cells),
      "<span class=\"c11\">\xe2\x96\x88\xe2\x96\x91\xe2\x95\x90\xc3\xa9\xe2\x96\xb2</span>\n");
}

TEST(ArticleHtml, ColourClassesAreTheAdaptersColours) {
  const Dac dac = VgaDisplay().dac();
  // The second argument is a prefix for the selectors, so these rules apply only inside an element
  // of class t.
  const std::string css = colour_classes_css(dac, ".t ");
  EXPECT_NE(css.find(".t .c0{color:#000000}"), std::string::npos);
  EXPECT_NE(css.find(".t .c6{color:#aa5500}"), std::string::npos);  // brown through DAC 20
  EXPECT_NE(css.find(".t .c11{color:#55ffff}"), std::string::npos);
  EXPECT_NE(css.find(".t .b4{background:#aa0000}"), std::string::npos);
  EXPECT_EQ(css.find(".t .b0"), std::string::npos);  // black is the page's own background
}

}  // namespace
}  // namespace velra::pack
