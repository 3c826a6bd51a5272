// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/diagnostic.h"

#include <algorithm>
#include <tuple>

#include "host/terminal/codec/cp437_glyphs.h"

namespace velra::pack {

// Turns findings into one-line text, puts them in file order, and renders code page 437 bytes as
// UTF-8 for use in messages. A zero line leaves both numbers out of the place; a zero column
// leaves out only the column.
std::string format_diagnostic(const Diagnostic& diagnostic, bool warnings_are_errors) {
  const bool error = diagnostic.severity == Severity::error || warnings_are_errors;
  std::string text = diagnostic.file;
  if (diagnostic.line > 0) {
    text += ':' + std::to_string(diagnostic.line);
    if (diagnostic.column > 0) text += ':' + std::to_string(diagnostic.column);
  }
  text += ": ";
  text += error ? "error: " : "warning: ";
  text += diagnostic.message;
  text += " [";
  text += diagnostic.rule;
  text += ']';
  return text;
}

void sort_by_place(std::vector<Diagnostic>& diagnostics) {
  std::stable_sort(diagnostics.begin(), diagnostics.end(),
                   [](const Diagnostic& a, const Diagnostic& b) {
                     return std::tie(a.file, a.line, a.column) < std::tie(b.file, b.line, b.column);
                   });
}

std::string glyphs(std::string_view cp437) {
  std::string text;
  for (const char ch : cp437) {
    const auto code = static_cast<std::uint8_t>(ch);
    // Printable ASCII stands for itself; the glyph table supplies the rest.
    if (code >= 0x20 && code < 0x7f) {
      text += ch;
    } else {
      text += terminal::cp437_to_utf8(code);
    }
  }
  return text;
}

std::string quoted(std::string_view cp437) {
  return "\"" + glyphs(cp437) + "\"";
}

}  // namespace velra::pack
