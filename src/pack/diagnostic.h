// SPDX-License-Identifier: GPL-2.0-or-later
// One problem found in a pack, written as compilers write theirs so that editors jump to it:
// "FILE:LINE:COLUMN: error|warning: message [rule]".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velra::pack {

enum class Severity { warning, error };

struct Diagnostic {
  std::string file;
  std::size_t line = 1;    // from 1, as an editor counts lines (a line ends at LF)
  std::size_t column = 1;  // from 1, in bytes of the line
  Severity severity = Severity::error;
  std::string message;
  std::string_view rule;
};

// With `warnings_are_errors`, a warning is written and counted as an error.
std::string format_diagnostic(const Diagnostic& diagnostic, bool warnings_are_errors);

// Sorted by line and column, keeping the order of findings at the same place.
void sort_by_place(std::vector<Diagnostic>& diagnostics);

// Pack text quoted for a message: each code page 437 byte as its glyph in UTF-8, so that no
// byte of a pack reaches the terminal as a control character.
std::string quoted(std::string_view cp437);

}  // namespace velra::pack
