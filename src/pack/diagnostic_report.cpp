// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/diagnostic_report.h"

#include <algorithm>
#include <fstream>
#include <ostream>

#include "pack/cp437_text.h"

namespace velra::pack {
namespace {

ErrorStream the_error_stream;

// gcc's own colours, so that a writer's terminal shows these as it shows a compiler's.
constexpr std::string_view bold = "\x1b[1m";
constexpr std::string_view error_colour = "\x1b[1;31m";
constexpr std::string_view warning_colour = "\x1b[1;35m";
constexpr std::string_view note_colour = "\x1b[1;36m";
constexpr std::string_view caret_colour = "\x1b[1;32m";
constexpr std::string_view hint_colour = "\x1b[1;32m";
constexpr std::string_view reset = "\x1b[m";

// Files of code page 437 bytes: the pack's two, and the ANSI art import reads.
bool is_pack_file(std::string_view file) {
  return file.ends_with(".ndx") || file.ends_with(".dat") || file.ends_with(".ans") ||
         file.ends_with(".ANS");
}

// A pack or art file's line: every byte as the glyph velra draws (an escape as "←"), the CR
// before LF left out.
std::string glyph_line(std::string_view bytes) {
  if (bytes.ends_with('\r')) bytes.remove_suffix(1);
  return glyphs(bytes);
}

// A source line: a tab as one blank (columns count characters), any other control, C1 code,
// direction override or malformed byte as U+FFFD, so that the quote cannot act on a terminal.
std::string safe_source_line(std::string_view bytes) {
  if (bytes.ends_with('\r')) bytes.remove_suffix(1);
  std::string out;
  for (std::size_t at = 0; at < bytes.size();) {
    char32_t code_point = 0;
    const std::size_t length = decode_utf8(bytes, at, code_point);
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      ++at;
      continue;
    }
    const bool control = code_point < 0x20 || (code_point >= 0x7f && code_point < 0xa0) ||
                         (code_point >= 0x202a && code_point <= 0x202e) ||
                         (code_point >= 0x2066 && code_point <= 0x2069);
    if (code_point == '\t') {
      out += ' ';
    } else if (control) {
      out += "\xEF\xBF\xBD";
    } else {
      out.append(bytes.substr(at, length));
    }
    at += length;
  }
  return out;
}

std::string coloured(std::string_view colour, std::string_view text, bool on) {
  if (!on) return std::string(text);
  return std::string(colour) + std::string(text) + std::string(reset);
}

std::string place(const std::string& file, std::size_t line, std::size_t column) {
  std::string text = file;
  if (line > 0) {
    text += ':' + std::to_string(line);
    if (column > 0) text += ':' + std::to_string(column);
  }
  return text + ':';
}

}  // namespace

std::optional<ColourWhen> parse_colour_when(std::string_view text) {
  if (text == "auto") return ColourWhen::automatic;
  if (text == "always") return ColourWhen::always;
  if (text == "never") return ColourWhen::never;
  return std::nullopt;
}

void set_error_stream(ErrorStream stream) {
  the_error_stream = stream;
}

bool colour_wanted(ColourWhen when) {
  switch (when) {
    case ColourWhen::always:
      return true;
    case ColourWhen::never:
      return false;
    case ColourWhen::automatic:
      break;
  }
  return the_error_stream.terminal && !the_error_stream.no_color;
}

QuotedLines::QuotedLines(const std::vector<Diagnostic>& diagnostics) {
  for (const Diagnostic& diagnostic : diagnostics) {
    if (diagnostic.line > 0 && diagnostic.column > 0) {
      files_[diagnostic.file].wanted.insert(diagnostic.line);
    }
  }
}

void QuotedLines::read(const std::string& name, File& file) {
  file.read = true;
  if (file.wanted.empty()) return;
  std::ifstream in(name, std::ios::binary);
  if (!in) return;
  const bool pack = is_pack_file(name);
  // A chunk at a time: a report on a large pack neither holds the file nor turns every line
  // of it into glyphs.
  std::vector<char> chunk(1 << 16);
  std::string bytes;  // of the line being read, when it is wanted
  std::size_t number = 1;
  auto next = file.wanted.begin();
  const auto finish_line = [&] {
    std::string_view shown = bytes;
    // A source's byte order mark is no part of its first line, as the reader takes it.
    if (!pack && number == 1 && shown.starts_with("\xEF\xBB\xBF")) shown.remove_prefix(3);
    file.quoted[number] = pack ? glyph_line(shown) : safe_source_line(shown);
    bytes.clear();
    ++next;
  };
  while (next != file.wanted.end() && in) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    const std::string_view got(chunk.data(), static_cast<std::size_t>(in.gcount()));
    for (std::size_t at = 0; at < got.size() && next != file.wanted.end();) {
      const std::size_t end = got.find('\n', at);
      const std::size_t stop = end == std::string_view::npos ? got.size() : end;
      if (*next == number) bytes.append(got.substr(at, stop - at));
      if (end == std::string_view::npos) break;
      if (*next == number) finish_line();
      ++number;
      at = end + 1;
    }
  }
  // The last line, without a line end.
  if (next != file.wanted.end() && *next == number && !bytes.empty()) finish_line();
}

const std::string* QuotedLines::line(const std::string& file, std::size_t number) {
  File& quoting = files_[file];
  const bool not_named = quoting.wanted.insert(number).second;
  if (!quoting.read || not_named) {
    quoting.quoted.clear();
    read(file, quoting);
  }
  const auto found = quoting.quoted.find(number);
  return found == quoting.quoted.end() ? nullptr : &found->second;
}

std::string render_diagnostic(const Diagnostic& diagnostic, const ReportStyle& style,
                              QuotedLines& lines) {
  const bool on = style.colour;
  const bool error = diagnostic.severity == Severity::error || style.warnings_are_errors;
  const std::string_view severity_colour = error ? error_colour : warning_colour;
  std::string text = coloured(bold, place(diagnostic.file, diagnostic.line, diagnostic.column), on);
  text += ' ';
  text += coloured(severity_colour, error ? "error:" : "warning:", on);
  text += ' ';
  text += diagnostic.message;
  text += " [";
  text += coloured(severity_colour, diagnostic.rule, on);
  text += "]\n";

  if (diagnostic.line > 0 && diagnostic.column > 0) {
    if (const std::string* quoted_line = lines.line(diagnostic.file, diagnostic.line)) {
      const std::string number = std::to_string(diagnostic.line);
      const std::string gutter(std::max<std::size_t>(number.size(), 5), ' ');
      text += gutter.substr(number.size()) + number + " | " + *quoted_line + '\n';
      std::string caret = "^";
      if (diagnostic.width > 1) caret += std::string(diagnostic.width - 1, '~');
      text += gutter + " | " + std::string(diagnostic.column - 1, ' ') +
              coloured(caret_colour, caret, on) + '\n';
    }
  }
  for (const Note& note : diagnostic.notes) {
    if (note.line > 0) text += coloured(bold, place(note.file, note.line, note.column), on) + ' ';
    text += coloured(note_colour, "note:", on) + ' ' + note.message + '\n';
  }
  if (!diagnostic.hint.empty()) {
    text += coloured(hint_colour, "hint:", on) + ' ' + diagnostic.hint + '\n';
  }
  return text;
}

ReportCounts write_report(const std::vector<Diagnostic>& diagnostics, const ReportStyle& style,
                          std::ostream& err) {
  ReportCounts counts;
  QuotedLines lines(diagnostics);
  for (const Diagnostic& diagnostic : diagnostics) {
    err << render_diagnostic(diagnostic, style, lines);
    if (diagnostic.severity == Severity::error || style.warnings_are_errors) {
      ++counts.errors;
    } else {
      ++counts.warnings;
    }
  }
  return counts;
}

std::string count_words(const ReportCounts& counts) {
  const auto words = [](std::size_t n, const char* word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
  };
  return words(counts.errors, "error") + ", " + words(counts.warnings, "warning");
}

}  // namespace velra::pack
