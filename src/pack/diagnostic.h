// SPDX-License-Identifier: GPL-2.0-or-later
// One problem found in a pack or its source, written as compilers write theirs so that editors
// jump to it: "FILE:LINE:COLUMN: error|warning: message [rule]", then the line itself with a
// caret under the columns at fault, then notes on what it causes and a hint of the likely fix.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velra::pack {

enum class Severity { warning, error };

// A place a finding also concerns: a line it spoils, or the other end of a pair.
struct Note {
  std::string file;
  std::size_t line = 0;  // 0: the note names no place
  std::size_t column = 0;
  std::string message;
};

struct Diagnostic {
  std::string file;
  std::size_t line = 1;    // from 1, as an editor counts lines (a line ends at LF); 0: the file
  std::size_t column = 1;  // from 1, in characters of the line; 0: the whole line
  Severity severity = Severity::error;
  std::string message;
  std::string_view rule;
  std::size_t width = 1;    // columns under the caret, from `column`
  std::vector<Note> notes;  // what this finding causes elsewhere, or where its pair is
  std::string hint;         // the likely fix, when there is one
  // Other lines of the same file whose text makes this finding, so that a finding caused by
  // another line's fault can be told apart from one of its own.
  std::vector<std::size_t> caused_by_lines;
};

// The first line alone; with `warnings_are_errors`, a warning is written as an error.
std::string format_diagnostic(const Diagnostic& diagnostic, bool warnings_are_errors);

// Sorted by file, line and column, keeping the order of findings at the same place.
void sort_by_place(std::vector<Diagnostic>& diagnostics);

// Pack text as the glyphs velra draws for its bytes, in UTF-8, as a terminal shows it safely.
std::string glyphs(std::string_view cp437);

// Pack text quoted for a message: each code page 437 byte as its glyph in UTF-8, so that no
// byte of a pack reaches the terminal as a control character.
std::string quoted(std::string_view cp437);

}  // namespace velra::pack
