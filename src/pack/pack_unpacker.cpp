// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/pack_unpacker.h"

#include <map>
#include <set>
#include <vector>

#include "pack/pack_files.h"
#include "pack/source_folder.h"

namespace velra::pack {
namespace {

struct Lines {
  std::vector<std::string_view> lines;
  std::size_t bad_line = 0;  // line with a line end other than CR LF, or with byte 26
  std::string fault;
};

// The source form writes every line with CR LF, so a file with any other line end, or with a
// byte 26 that hides what follows it from velra, cannot come back byte for byte.
Lines split_crlf(std::string_view text) {
  Lines result;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t number = result.lines.size() + 1;
    const std::size_t end = text.find_first_of("\r\n\x1a", start);
    if (end == std::string_view::npos) {
      result.bad_line = number, result.fault = "the last line has no CR LF";
      return result;
    }
    if (text[end] == '\x1a') {
      result.bad_line = number, result.fault = "byte 26 (end of file for velra)";
      return result;
    }
    if (text[end] == '\n' || end + 1 >= text.size() || text[end + 1] != '\n') {
      result.bad_line = number, result.fault = "a line end that is not CR LF";
      return result;
    }
    result.lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return result;
}

SourceError refuse(const char* file, std::size_t line, const std::string& why) {
  SourceError error;
  error.file = file;
  error.line = line;
  error.message = why + ": a source folder cannot hold this pack exactly";
  error.rule = "unpack";
  return error;
}

// File names come from keys only when a key is a plain name; others are numbered, so that no
// key from a pack can name a path outside the folder.
std::string name_for(const std::string& key, std::size_t number, std::set<std::string>& taken) {
  // Lower case only, so two keys never share a file on a folder that ignores case.
  const bool plain = is_safe_article_name(key) && !key.ends_with(article_extension) &&
                     key.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos;
  std::string name = plain ? key : "article-" + std::to_string(number);
  for (int suffix = 2; taken.contains(name); ++suffix) {
    name = (plain ? key : "article-" + std::to_string(number)) + "-" + std::to_string(suffix);
  }
  taken.insert(name);
  return name;
}

}  // namespace

std::variant<PackSource, SourceError> unpack_pack_files(std::string_view index,
                                                        std::string_view data) {
  const Lines index_lines = split_crlf(index);
  if (index_lines.bad_line) return refuse(index_file_name, index_lines.bad_line, index_lines.fault);
  const Lines data_lines = split_crlf(data);
  if (data_lines.bad_line) return refuse(data_file_name, data_lines.bad_line, data_lines.fault);
  if (index_lines.lines.size() % 3 != 0) {
    return refuse(index_file_name, index_lines.lines.size(),
                  "the last entry has fewer than three lines");
  }

  PackSource source;
  std::map<std::string, std::size_t> block_of_key;
  const auto& lines = data_lines.lines;
  std::size_t at = 0;
  while (at < lines.size() && !lines[at].starts_with(begin_marker)) {
    source.preamble.emplace_back(lines[at++]);
  }
  while (at < lines.size()) {
    const std::size_t begin_line = at + 1;
    SourceArticle article;
    article.key = std::string(lines[at].substr(begin_marker.size()));
    const std::string end = std::string(end_marker) + article.key;
    ++at;
    while (at < lines.size() && lines[at] != end) article.lines.emplace_back(lines[at++]);
    if (at == lines.size())
      return refuse(data_file_name, begin_line, "the block has no end marker");
    ++at;
    article.blank_lines_after = 0;
    while (at < lines.size() && lines[at].empty()) ++at, ++article.blank_lines_after;
    if (at < lines.size() && !lines[at].starts_with(begin_marker)) {
      return refuse(data_file_name, at + 1, "text outside the blocks after the first one");
    }
    if (!block_of_key.emplace(article.key, source.articles.size()).second) {
      return refuse(data_file_name, begin_line, "a second block with the same key");
    }
    article.in_menu = false;
    source.articles.push_back(std::move(article));
  }

  std::size_t next_block = 0;  // the menu must list the blocks in their own order
  for (std::size_t entry = 0; entry * 3 < index_lines.lines.size(); ++entry) {
    const std::size_t line = entry * 3 + 1;
    const std::string key(index_lines.lines[line + 1]);
    const auto block = block_of_key.find(key);
    if (block == block_of_key.end())
      return refuse(index_file_name, line + 2, "the key names no block");
    if (block->second < next_block || source.articles[block->second].in_menu) {
      return refuse(index_file_name, line + 2,
                    "the menu lists the blocks in another order than the data file");
    }
    next_block = block->second + 1;
    auto& article = source.articles[block->second];
    article.in_menu = true;
    article.author = std::string(index_lines.lines[line - 1]);
    article.title = std::string(index_lines.lines[line]);
  }

  std::set<std::string> taken;
  for (std::size_t i = 0; i < source.articles.size(); ++i) {
    source.articles[i].name = name_for(source.articles[i].key, i + 1, taken);
  }

  // Whatever the checks above missed, the bytes decide.
  const PackFiles rebuilt = build_pack_files(source);
  if (rebuilt.index != index)
    return refuse(index_file_name, 0, "the index does not come back the same");
  if (rebuilt.data != data)
    return refuse(data_file_name, 0, "the data file does not come back the same");
  return source;
}

}  // namespace velra::pack
