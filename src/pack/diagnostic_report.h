// SPDX-License-Identifier: GPL-2.0-or-later
// Diagnostics written for a writer the way gcc and clang write theirs: the place and message,
// the line quoted with a caret under the columns at fault, notes and a hint; in colour on a
// terminal. Every diagnostic goes to the error stream, so that standard output carries only
// what a command was asked for.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "pack/diagnostic.h"

namespace velra::pack {

enum class ColourWhen { automatic, always, never };

// "auto", "always" or "never", as --color takes it.
[[nodiscard]] std::optional<ColourWhen> parse_colour_when(std::string_view text);

// What the program learnt of its error stream at start: whether it is a terminal, and whether
// NO_COLOR asks for none. The program sets it once; tests leave it as it is (no colour).
struct ErrorStream {
  bool terminal = false;
  bool no_color = false;
};
void set_error_stream(ErrorStream stream);
bool colour_wanted(ColourWhen when);

struct ReportStyle {
  bool colour = false;
  bool warnings_are_errors = false;
};

// The lines a report quotes, each file read once and only the lines asked for kept: the
// pack's files (.ndx, .dat) as the glyphs velra draws for their bytes, source files as the
// UTF-8 they are, with nothing that a terminal would take as a control.
class QuotedLines {
 public:
  QuotedLines() = default;
  // The lines the report will quote, so that one pass over each file finds them all; a line
  // not named here is read when asked for, with another pass.
  explicit QuotedLines(const std::vector<Diagnostic>& diagnostics);
  const std::string* line(const std::string& file, std::size_t number);

 private:
  struct File {
    std::set<std::size_t> wanted;
    bool read = false;
    std::map<std::size_t, std::string> quoted;  // by line, once the file is read
  };
  void read(const std::string& name, File& file);
  std::map<std::string, File, std::less<>> files_;
};

// One diagnostic as its lines of text, each ending in LF.
std::string render_diagnostic(const Diagnostic& diagnostic, const ReportStyle& style,
                              QuotedLines& lines);

struct ReportCounts {
  std::size_t errors = 0;
  std::size_t warnings = 0;
};

// Writes every diagnostic, in order, and counts them; warnings count as errors under --werror.
ReportCounts write_report(const std::vector<Diagnostic>& diagnostics, const ReportStyle& style,
                          std::ostream& err);

// "2 errors, 1 warning".
std::string count_words(const ReportCounts& counts);

}  // namespace velra::pack
