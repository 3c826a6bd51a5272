// SPDX-License-Identifier: GPL-2.0-or-later
// A pack as a writer keeps it: its articles in order, each with its index fields and lines, and
// the free text at the top of the data file. Text is held in code page 437, as the pack files
// hold it; the source folder and the two pack files are two ways of writing this down.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pack/diagnostic.h"

namespace velra::pack {

inline constexpr int default_blank_lines_after = 1;

struct SourceArticle {
  std::string name;  // the file's name in the source folder, without ".txt"
  std::string title;
  std::string author;
  std::string key;
  bool in_menu = true;  // false: a block in the data file that the index does not list
  int blank_lines_after = default_blank_lines_after;  // empty lines after the end marker
  std::vector<std::string> lines;
  std::size_t first_line_in_file = 0;  // where `lines` start in NAME.txt; 0 when not from one
  // Where the header gives each index field: its line in NAME.txt (0 when not written there)
  // and the columns before the value.
  struct FieldPlace {
    std::size_t line = 0;
    std::size_t column_offset = 0;
  };
  FieldPlace author_place;
  FieldPlace title_place;
  FieldPlace key_place;
};

// A finding the writer has said is meant: check's rule `rule` in the source file `file` (a
// name inside the folder), on its line `line`, or anywhere in it when `line` is 0.
struct Allowance {
  std::string file;
  std::size_t line = 0;
  std::string rule;
};

struct PackSource {
  std::vector<std::string> preamble;    // lines before the first block, never shown
  std::vector<SourceArticle> articles;  // data file order; the menu lists those in_menu
  std::vector<Allowance> allowances;    // from "allow:" headers and lines' allow notes
};

// Where a writer's file has a fault: FILE:LINE:COLUMN, lines and columns from 1 (0 when the
// fault is the whole file).
struct SourceError {
  std::string file;
  std::size_t line = 0;
  std::size_t column = 0;
  std::string message;
  std::string_view rule = "source";
  std::size_t width = 1;  // characters under the caret
  std::string hint;
};

// As a diagnostic, to be written as check's are.
Diagnostic to_diagnostic(const SourceError& error);
// "FILE:LINE:COLUMN: error: message [rule]", as compilers write it, so editors can jump there.
std::string format_source_error(const SourceError& error);

}  // namespace velra::pack
