// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/web_page.h"

#include <cstdio>
#include <set>

#include "pack/article_html.h"

namespace velra::pack {
namespace {

// Replaces what stands between <!--velra:NAME--> and <!--/velra:NAME--> (marks included).
std::optional<std::string> replace_marked(const std::string& text, const std::string& open,
                                          const std::string& close, const std::string& with) {
  // The closing mark is looked for only after the opening one, so one standing earlier is passed
  // over. Just the first pair is replaced, and a text with either mark missing gives nothing, not
  // a half-filled result.
  const std::size_t start = text.find(open);
  if (start == std::string::npos) return std::nullopt;
  const std::size_t end = text.find(close, start + open.size());
  if (end == std::string::npos) return std::nullopt;
  return text.substr(0, start) + with + text.substr(end + close.size());
}

std::string html_mark(const char* name, bool closing) {
  return std::string(closing ? "<!--/velra:" : "<!--velra:") + name + "-->";
}

// Titles, authors and keys are escaped here, while colour_css and text_html go in as they are, so
// the caller must hand those two over as finished CSS and HTML.
std::string noscript_part(const PageParts& parts) {
  std::string html = "<noscript><style>" + parts.colour_css + "</style>\n";
  html += "<main class=\"velra-text\"><h1>" + html_escaped(parts.title) + "</h1>\n";
  html +=
      "<p>This page runs velra, a reader for text-mode article packs; without JavaScript "
      "the articles follow as text.</p>\n<nav aria-label=\"Articles\"><ul>\n";
  // Keys whose block is already written. The list still gets a link for each entry, so two entries
  // with one key both lead to the single block with that id.
  std::set<std::string> anchored;
  for (const PageArticle& article : parts.articles) {
    html += "<li><a href=\"#" + html_escaped(article.key) + "\">" + html_escaped(article.title) +
            "</a> by " + html_escaped(article.author) + "</li>\n";
  }
  html += "</ul></nav>\n";
  for (const PageArticle& article : parts.articles) {
    // Two entries with one key show the same block: it is written once.
    if (!anchored.insert(article.key).second) continue;
    html += "<article id=\"" + html_escaped(article.key) + "\"><h2>" + html_escaped(article.title) +
            " <small>by " + html_escaped(article.author) + "</small></h2>\n";
    if (article.text_html) {
      html += "<pre class=\"c11\">" + *article.text_html + "</pre>";
    } else {
      html += "<p>The pack has no article with this key.</p>";
    }
    html += "</article>\n";
  }
  html += "</main></noscript>";
  return html;
}

// {"name":"digest",...}: the page's files as the page and its service worker both list them.
std::string digests_json(const std::map<std::string, std::string>& digests) {
  std::string json = "{";
  for (const auto& [name, digest] : digests) {
    // Anything beyond the opening brace means an entry is already there. The map is sorted by
    // name, so equal digests give equal bytes, and an empty map gives {}.
    if (json.size() > 1) json += ',';
    json += json_string(name) + ":" + json_string(digest);
  }
  return json + "}";
}

std::string pack_json(const PageParts& parts) {
  std::string json = "{\"title\":" + json_string(parts.title) + ",\"entries\":[";
  for (std::size_t i = 0; i < parts.articles.size(); ++i) {
    const PageArticle& article = parts.articles[i];
    if (i != 0) json += ',';
    json += "{\"key\":" + json_string(article.key) + ",\"title\":" + json_string(article.title) +
            ",\"author\":" + json_string(article.author) + "}";
  }
  return json + "],\"files\":" + digests_json(parts.digests) + "}";
}

// The query changes with the file's bytes, so a browser does not take its cached copy of an older
// file for the new one. A name without a digest stays bare.
std::string digest_query(const PageParts& parts, const std::string& name) {
  const auto found = parts.digests.find(name);
  return found == parts.digests.end() ? name : name + "?v=" + found->second.substr(0, 16);
}

}  // namespace

std::string json_string(const std::string& utf8) {
  std::string out = "\"";
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    // Unsigned, because where char is signed the UTF-8 bytes from 0x80 up would be negative and
    // pass the test for control characters below.
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == '<' || c == '>' || c == '&') {
      // Escaped, so no "</script>" or "<!--" can end or change the script element.
      char code[8];
      std::snprintf(code, sizeof code, "\\u%04x", c);
      out += code;
    } else if (c == 0xe2 && i + 2 < utf8.size() &&
               static_cast<unsigned char>(utf8[i + 1]) == 0x80 &&
               (static_cast<unsigned char>(utf8[i + 2]) == 0xa8 ||
                static_cast<unsigned char>(utf8[i + 2]) == 0xa9)) {
      // U+2028 and U+2029 are the bytes e2 80 a8 and e2 80 a9. JSON allows them bare, but older
      // JavaScript ends a line at them, even inside a string literal. Other bytes from 0x80 up are
      // copied unchanged, so the input must be valid UTF-8 already.
      out += static_cast<unsigned char>(utf8[i + 2]) == 0xa8 ? "\\u2028" : "\\u2029";
      i += 2;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string page_description(const std::vector<PageArticle>& articles) {
  std::vector<std::string> authors;
  for (const PageArticle& article : articles) {
    bool known = false;
    for (const auto& author : authors) known = known || author == article.author;
    if (!known && !article.author.empty()) authors.push_back(article.author);
  }
  std::string text =
      std::to_string(articles.size()) + (articles.size() == 1 ? " article" : " articles");
  for (std::size_t i = 0; i < authors.size(); ++i) {
    // Authors stand in order of first appearance: three give " by A, B and C", two give " by A and
    // B", and none adds nothing.
    text += (i == 0 ? " by " : i + 1 == authors.size() ? " and " : ", ") + authors[i];
  }
  text += ", read in velra";
  std::string titles;
  for (const PageArticle& article : articles) {
    const std::string next = (titles.empty() ? ": " : "; ") + article.title;
    // A title goes in whole or not at all, and the first that does not fit ends the list, even if
    // a shorter one follows.
    if (text.size() + titles.size() + next.size() > 300) break;
    titles += next;
  }
  return text + titles + ".";
}

std::optional<std::string> page_index_html(const std::string& page_template,
                                           const PageParts& parts) {
  std::string head = "<title>" + html_escaped(parts.title) + "</title>\n";
  head += "<meta name=\"description\" content=\"" + html_escaped(parts.description) + "\">\n";
  if (parts.digests.contains("icon.png")) {
    const std::string icon = html_escaped(digest_query(parts, "icon.png"));
    head += "<link rel=\"icon\" type=\"image/png\" href=\"" + icon + "\">\n";
    head += "<link rel=\"apple-touch-icon\" href=\"" + icon + "\">";
  } else {
    // An empty data address as the icon keeps browsers from asking the server for favicon.ico.
    head += "<link rel=\"icon\" href=\"data:,\">";
  }
  // The head goes in first and the pack marks are then searched for in the result, so the head
  // text must not contain them.
  auto html =
      replace_marked(page_template, html_mark("head", false), html_mark("head", true), head);
  if (!html) return std::nullopt;
  const std::string pack = "<script type=\"application/json\" id=\"velra-pack\">" +
                           pack_json(parts) + "</script>\n" + noscript_part(parts);
  return replace_marked(*html, html_mark("pack", false), html_mark("pack", true), pack);
}

std::optional<std::string> page_service_worker(const std::string& worker_template,
                                               const std::map<std::string, std::string>& digests) {
  // These marks are JavaScript comments, not HTML ones, so that they can stand in a script; the
  // JSON object put in their place is a JavaScript expression too.
  return replace_marked(worker_template, "/*velra:files*/", "/*/velra:files*/",
                        digests_json(digests));
}

}  // namespace velra::pack
