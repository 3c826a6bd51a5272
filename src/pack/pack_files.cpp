// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/pack_files.h"

namespace velra::pack {
namespace {

void put_line(std::string& out, std::string_view line) {
  out += line;
  out += "\r\n";
}

}  // namespace

PackFiles build_pack_files(const PackSource& source) {
  PackFiles files;
  for (const auto& line : source.preamble) put_line(files.data, line);
  for (const auto& article : source.articles) {
    // An article outside the menu still gets its data block, but no index lines.
    if (article.in_menu) {
      put_line(files.index, article.author);
      put_line(files.index, article.title);
      put_line(files.index, article.key);
    }
    put_line(files.data, std::string(begin_marker) + article.key);
    for (const auto& line : article.lines) put_line(files.data, line);
    put_line(files.data, std::string(end_marker) + article.key);
    for (int i = 0; i < article.blank_lines_after; ++i) put_line(files.data, "");
  }
  return files;
}

std::vector<SourceLine> data_line_origins(const PackSource& source) {
  std::vector<SourceLine> origins;
  for (std::size_t i = 0; i < source.preamble.size(); ++i) origins.push_back({"preamble", i + 1});
  for (const auto& article : source.articles) {
    const std::string file = article.name + ".txt";
    origins.push_back({file, 1});
    for (std::size_t i = 0; i < article.lines.size(); ++i) {
      // With first_line_in_file 7, the third line maps to 7 + 2 = 9; an unset 0 stays 0.
      origins.push_back(
          {file, article.first_line_in_file == 0 ? 0 : article.first_line_in_file + i});
    }
    origins.push_back({file, 1});
    for (int i = 0; i < article.blank_lines_after; ++i) origins.push_back({file, 1});
  }
  return origins;
}

std::vector<SourceLine> index_line_origins(const PackSource& source) {
  std::vector<SourceLine> origins;
  for (const auto& article : source.articles) {
    if (!article.in_menu) continue;
    const std::string file = article.name + ".txt";
    // Same order as the index lines: author, title, key.
    for (const auto& place : {article.author_place, article.title_place, article.key_place}) {
      origins.push_back(place.line == 0 ? SourceLine{file, 1, 0}
                                        : SourceLine{file, place.line, place.column_offset});
    }
  }
  return origins;
}

Diagnostic to_diagnostic(const SourceError& error) {
  Diagnostic diagnostic;
  diagnostic.file = error.file;
  diagnostic.line = error.line;
  diagnostic.column = error.column;
  diagnostic.severity = Severity::error;
  diagnostic.message = error.message;
  diagnostic.rule = error.rule;
  diagnostic.width = error.width;
  diagnostic.hint = error.hint;
  return diagnostic;
}

std::string format_source_error(const SourceError& error) {
  return format_diagnostic(to_diagnostic(error), false);
}

}  // namespace velra::pack
