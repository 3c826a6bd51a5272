// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/source_folder.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <map>
#include <set>
#include <system_error>

#include "host/files/staged_files.h"
#include "host/files/whole_file.h"
#include "pack/cp437_text.h"
#include "pack/pack_files.h"

namespace velra::pack {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view utf8_bom = "\xEF\xBB\xBF";
constexpr int max_blank_lines_after = 99;

// A source file's lines: LF or CR LF ends a line, a last line without one still counts. A CR
// anywhere else would end the line for velra, so it is a fault, not text.
struct TextLines {
  std::vector<std::string> lines;
  std::optional<SourceError> error;
};

TextLines split_lines(std::string_view text, const std::string& file) {
  TextLines result;
  if (text.starts_with(utf8_bom)) text.remove_prefix(utf8_bom.size());
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (const auto cr = line.find('\r'); cr != std::string_view::npos && !result.error) {
      result.error = SourceError{file, result.lines.size() + 1, cr + 1,
                                 "a carriage return inside a line (velra would end the line "
                                 "here): use LF or CR LF line ends only"};
    }
    result.lines.emplace_back(line);
    start = end + 1;
  }
  return result;
}

class FolderReader {
 public:
  explicit FolderReader(const fs::path& folder) : folder_(folder) {}

  SourceReadResult read() {
    read_order();
    read_preamble();
    for (const auto& [name, order_line] : names_) read_article(name, order_line);
    check_unlisted_files();
    check_markers();
    return {std::move(source_), std::move(errors_)};
  }

 private:
  std::string shown(const std::string& file_name) const { return (folder_ / file_name).string(); }

  void error(const std::string& file_name, std::size_t line, std::size_t column,
             std::string message) {
    errors_.push_back({shown(file_name), line, column, std::move(message)});
  }

  bool convert(const std::string& file_name, std::size_t line, std::size_t column_offset,
               std::string_view utf8, std::string& cp437) {
    if (const auto fault = utf8_to_cp437(utf8, cp437)) {
      error(file_name, line, column_offset + fault->column, fault->message);
      return false;
    }
    return true;
  }

  // The file's lines, or nullopt when it cannot be read. Only a file that is not there is left
  // to the caller (`missing`); any other failure, a read error or memory running out, is
  // reported here as what it is, never read as a shorter file.
  std::optional<std::vector<std::string>> read_lines(const std::string& file_name, bool& missing) {
    std::string text;
    if (const auto failure = files::read_whole_file(folder_ / file_name, text)) {
      missing = failure->error == ENOENT;
      if (!missing) error(file_name, 0, 0, "cannot read the file: " + failure->what);
      return std::nullopt;
    }
    missing = false;
    auto split = split_lines(text, shown(file_name));
    if (split.error) errors_.push_back(*split.error);
    return std::move(split.lines);
  }

  void read_order() {
    bool missing = false;
    const auto lines = read_lines(order_file_name, missing);
    if (!lines) {
      if (missing) {
        error(order_file_name, 0, 0,
              "cannot read the order file: it names the articles in menu order, one a line");
      }
      return;
    }
    std::set<std::string> seen;
    for (std::size_t i = 0; i < lines->size(); ++i) {
      std::string_view name = (*lines)[i];
      while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
      if (name.empty() || name.starts_with('#')) continue;
      if (name.ends_with(article_extension)) name.remove_suffix(std::strlen(article_extension));
      if (!is_safe_article_name(name)) {
        error(order_file_name, i + 1, 1,
              "\"" + std::string(name) +
                  "\" is not an article name: letters, digits, '-', '_' and '.' only");
        continue;
      }
      if (!seen.insert(std::string(name)).second) {
        error(order_file_name, i + 1, 1, "\"" + std::string(name) + "\" is listed twice");
        continue;
      }
      names_.emplace_back(std::string(name), i + 1);
    }
    if (names_.empty() && errors_.empty()) {
      error(order_file_name, 0, 0, "lists no articles");
    }
  }

  void read_preamble() {
    if (!fs::exists(folder_ / preamble_file_name)) return;
    bool missing = false;
    const auto lines = read_lines(preamble_file_name, missing);
    if (!lines) {
      if (missing) error(preamble_file_name, 0, 0, "cannot read the file: it has gone");
      return;
    }
    for (std::size_t i = 0; i < lines->size(); ++i) {
      std::string line;
      convert(preamble_file_name, i + 1, 0, (*lines)[i], line);
      source_.preamble.push_back(std::move(line));
    }
  }

  void read_article(const std::string& name, std::size_t order_line) {
    const std::string file_name = name + article_extension;
    bool missing = false;
    const auto lines = read_lines(file_name, missing);
    if (!lines) {
      if (missing) error(order_file_name, order_line, 1, "no article file " + shown(file_name));
      return;
    }
    SourceArticle article;
    article.name = name;
    article.key = name;
    std::size_t key_line = 1;
    std::set<std::string> fields;
    std::size_t at = 0;
    for (; at < lines->size() && !(*lines)[at].empty(); ++at) {
      const std::string& line = (*lines)[at];
      const std::size_t number = at + 1;
      const auto colon = line.find(':');
      if (colon == std::string::npos) {
        error(file_name, number, 1,
              "a header line is \"field: value\" (title, author, key, menu, blank lines "
              "after); an empty line ends the header");
        continue;
      }
      const std::string field = line.substr(0, colon);
      std::size_t value_at = colon + 1;
      if (value_at < line.size() && line[value_at] == ' ') ++value_at;
      const std::string_view value = std::string_view(line).substr(value_at);
      if (!fields.insert(field).second) {
        error(file_name, number, 1, "\"" + field + "\" is given twice");
        continue;
      }
      if (field == "title") {
        article.title_place = {number, value_at};
        convert(file_name, number, value_at, value, article.title);
      } else if (field == "author") {
        article.author_place = {number, value_at};
        convert(file_name, number, value_at, value, article.author);
      } else if (field == "key") {
        key_line = number;
        article.key_place = {number, value_at};
        convert(file_name, number, value_at, value, article.key);
      } else if (field == "menu") {
        if (value == "yes" || value == "no") {
          article.in_menu = value == "yes";
        } else {
          error(file_name, number, value_at + 1, "menu is \"yes\" or \"no\"");
        }
      } else if (field == "blank lines after") {
        int count = -1;
        const auto parsed = std::from_chars(value.data(), value.data() + value.size(), count);
        if (parsed.ec != std::errc{} || parsed.ptr != value.data() + value.size() || count < 0 ||
            count > max_blank_lines_after) {
          error(file_name, number, value_at + 1, "blank lines after is a number from 0 to 99");
        } else {
          article.blank_lines_after = count;
        }
      } else {
        error(file_name, number, 1,
              "unknown field \"" + field +
                  "\": the fields are title, author, key, menu and blank lines after");
      }
    }
    if (at == lines->size()) {
      error(file_name, lines->size(), 0,
            "the header has no end: an empty line must follow it, then the article");
    }
    for (const char* required : {"title", "author"}) {
      if (!fields.contains(required)) {
        error(file_name, 1, 1, std::string("the header has no ") + required + " line");
      }
    }
    if (article.key.empty()) error(file_name, key_line, 1, "the key is empty");
    if (const auto [other, fresh] = keys_.emplace(article.key, file_name); !fresh) {
      error(file_name, key_line, 1,
            "key \"" + cp437_to_utf8(article.key) + "\" is also the key of " +
                shown(other->second) + ": velra would show only the first");
    }
    body_starts_.push_back(at + 2);
    article.first_line_in_file = at + 2;
    for (std::size_t i = at + 1; i < lines->size(); ++i) {
      std::string line;
      convert(file_name, i + 1, 0, (*lines)[i], line);
      article.lines.push_back(std::move(line));
    }
    source_.articles.push_back(std::move(article));
  }

  void check_unlisted_files() {
    std::error_code failed;
    std::set<std::string> listed;
    for (const auto& [name, line] : names_) listed.insert(name + article_extension);
    std::vector<std::string> unlisted;
    for (const auto& entry : fs::directory_iterator(folder_, failed)) {
      const std::string file_name = entry.path().filename().string();
      if (file_name.ends_with(article_extension) && !listed.contains(file_name)) {
        unlisted.push_back(file_name);
      }
    }
    std::sort(unlisted.begin(), unlisted.end());
    for (const auto& file_name : unlisted) {
      error(file_name, 0, 0,
            "is not in the order file: add it there (with \"menu: no\" to leave it out of the "
            "menu) or move it out of the folder");
    }
  }

  // A line that equals a marker would make velra read the blocks otherwise than written: the
  // scan for an article stops at the first begin marker with its key, wherever it stands.
  void check_markers() {
    std::set<std::string> begins;
    for (const auto& article : source_.articles)
      begins.insert(std::string(begin_marker) + article.key);
    for (std::size_t i = 0; i < source_.preamble.size(); ++i) {
      if (begins.contains(source_.preamble[i])) {
        error(preamble_file_name, i + 1, 1, "this line is an article's begin marker");
      }
    }
    for (std::size_t a = 0; a < source_.articles.size(); ++a) {
      const auto& article = source_.articles[a];
      const std::string end = std::string(end_marker) + article.key;
      for (std::size_t i = 0; i < article.lines.size(); ++i) {
        const std::string& line = article.lines[i];
        const bool ends = line == end;
        if (ends || (begins.contains(line) && line != std::string(begin_marker) + article.key)) {
          error(article.name + article_extension, body_starts_[a] + i, 1,
                ends ? "this line is the article's end marker: velra would end the article here"
                     : "this line is another article's begin marker: velra would show that "
                       "article from here");
        }
      }
    }
  }

  fs::path folder_;
  std::vector<std::pair<std::string, std::size_t>> names_;  // name, line of the order file
  std::map<std::string, std::string> keys_;                 // key, file that has it
  std::vector<std::size_t> body_starts_;                    // line of each article's first line
  PackSource source_;
  std::vector<SourceError> errors_;
};

void put_utf8_line(std::string& out, std::string_view cp437) {
  out += cp437_to_utf8(cp437);
  out += '\n';
}

}  // namespace

bool is_safe_article_name(std::string_view name) {
  if (name.empty() || name.size() > 100 || name.front() == '.') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.';
  });
}

SourceReadResult read_source_folder(const fs::path& folder) {
  return FolderReader(folder).read();
}

std::optional<std::string> write_source_folder(const PackSource& source, const fs::path& folder) {
  std::error_code failed;
  if (fs::exists(folder, failed) && !fs::is_empty(folder, failed)) {
    return folder.string() + " is not empty: unpack writes into a new or empty folder only";
  }
  // The whole folder or nothing: a full disk leaves no half source folder behind.
  files::StagedFiles staged;
  if (auto failure = staged.begin(folder)) return failure->message();

  std::string order =
      "# The menu order: one article a line, each the name of a .txt file in this folder.\n";
  for (const auto& article : source.articles) {
    order += article.name + "\n";
    std::string text = "title: ";
    put_utf8_line(text, article.title);
    text += "author: ";
    put_utf8_line(text, article.author);
    if (article.key != article.name) {
      text += "key: ";
      put_utf8_line(text, article.key);
    }
    if (!article.in_menu) text += "menu: no\n";
    if (article.blank_lines_after != default_blank_lines_after) {
      text += "blank lines after: " + std::to_string(article.blank_lines_after) + "\n";
    }
    text += '\n';
    for (const auto& line : article.lines) put_utf8_line(text, line);
    if (auto failure = staged.add(article.name + article_extension, text)) {
      return failure->message();
    }
  }
  if (auto failure = staged.add(order_file_name, order)) return failure->message();
  if (!source.preamble.empty()) {
    std::string text;
    for (const auto& line : source.preamble) put_utf8_line(text, line);
    if (auto failure = staged.add(preamble_file_name, text)) return failure->message();
  }
  if (auto failure = staged.commit()) return failure->message();
  return std::nullopt;
}

}  // namespace velra::pack
