// SPDX-License-Identifier: GPL-2.0-or-later
// The files of a published page that are made for the pack, not copied: index.html from the
// browser build's page with the pack's name, description, icon, article list and the articles
// as text put in, and the service worker with the contents' digests that key its cache. Pure:
// the pack's entries and texts and the templates in, bytes out.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velra::pack {

struct PageArticle {
  std::string key, title, author;        // UTF-8, as the menu shows them
  std::optional<std::string> text_html;  // the rows for a <pre>; none when the block is missing
};

struct PageParts {
  std::string title;
  std::string description;
  std::vector<PageArticle> articles;  // in menu order
  std::string colour_css;             // the text colours' classes
  // File name -> SHA-256 of its bytes, for every file the page loads besides itself (icon.png
  // among them when the page has an icon).
  std::map<std::string, std::string> digests;
};

// The description: how many articles, by whom, and the first titles, at most 300 characters.
std::string page_description(const std::vector<PageArticle>& articles);

// index.html: the template's marked head and pack parts replaced. Nothing when the template
// lacks one of the marks (a browser build from before the marks).
[[nodiscard]] std::optional<std::string> page_index_html(const std::string& page_template,
                                                         const PageParts& parts);

// sw.js: the template's marked file list replaced by `digests` (index.html's own included).
[[nodiscard]] std::optional<std::string> page_service_worker(
    const std::string& worker_template, const std::map<std::string, std::string>& digests);

// A string as a JSON string literal that is safe inside a <script> element.
std::string json_string(const std::string& utf8);

}  // namespace velra::pack
