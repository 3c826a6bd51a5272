// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/import_command.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "host/files/staged_files.h"
#include "host/files/whole_file.h"
#include "pack/ansi_art_reader.h"
#include "pack/art_lines.h"
#include "pack/command_arguments.h"
#include "pack/cp437_text.h"
#include "pack/diagnostic.h"
#include "pack/diagnostic_report.h"
#include "pack/exit_codes.h"
#include "pack/source_folder.h"

namespace velra::pack {
namespace fs = std::filesystem;
namespace {

// Turns one ANSI art file into an article source in the current folder. The command checks its
// arguments, reads the whole file, refuses known binary formats, then passes the bytes through
// read_ansi_art and art_to_lines. Notes from both stages become warnings, placed by line and
// column. The article is built in memory and written last, so the refusals before that create no
// file.
constexpr std::array<KnownOption, 2> import_options = {KnownOption{"key", true},
                                                       KnownOption{"color", true}};

// Hands back the exit code, so that a caller can report and leave in one return statement.
int fail_usage(std::ostream& err, const std::string& why) {
  err << "velra-pack import: " << why << "\n"
      << "usage: velra-pack import [--key KEY] [--color=WHEN] ART.ans\n";
  return exit_cannot_run;
}

// Where a byte of the art file is, as an editor counts lines (ending at LF) and columns.
class FilePlaces {
 public:
  // Offsets are gathered in rising order, which the binary search in at() relies on.
  explicit FilePlaces(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n') line_ends_.push_back(i);
    }
  }
  std::pair<std::size_t, std::size_t> at(std::size_t offset) const {
    const auto after = std::lower_bound(line_ends_.begin(), line_ends_.end(), offset);
    const auto line = static_cast<std::size_t>(after - line_ends_.begin());
    const std::size_t start = line == 0 ? 0 : line_ends_[line - 1] + 1;
    return {line + 1, offset - start + 1};
  }

 private:
  std::vector<std::size_t> line_ends_;
};

// What a file is when its first bytes say it is no text at all, so that importing it would
// only make a page of noise: images, archives and programs a writer may pick up by mistake.
std::string_view binary_kind(std::string_view bytes) {
  struct Signature {
    std::string_view starts;
    std::string_view kind;
  };
  // A view made from a literal stops at the first zero byte, so no signature here may contain one.
  // The last literal is in two pieces because E is a hex digit and would otherwise be taken into
  // the escape before it.
  static constexpr std::array<Signature, 8> signatures = {{
      {"\x89PNG\r\n\x1a\n", "a PNG image"},
      {"GIF87a", "a GIF image"},
      {"GIF89a", "a GIF image"},
      {"\xff\xd8\xff", "a JPEG image"},
      {"%PDF-", "a PDF document"},
      {"PK\x03\x04", "a ZIP archive"},
      {"\x1f\x8b", "a gzip file"},
      {"\x7f"
       "ELF",
       "a program"},
  }};
  for (const Signature& signature : signatures) {
    if (bytes.starts_with(signature.starts)) return signature.kind;
  }
  // "BM" also begins text: a bitmap says its own size in the four bytes after it.
  if (bytes.starts_with("BM") && bytes.size() >= 6) {
    std::uint32_t size = 0;
    // The size is stored low byte first, so the loop runs from the highest byte down: 36 10 00 00
    // in hex gives 0x1036, or 4150. The cast keeps bytes from 0x80 up from being sign-extended
    // into the upper bits.
    for (int i = 5; i >= 2; --i) size = size << 8 | static_cast<std::uint8_t>(bytes[i]);
    if (size == bytes.size()) return "a BMP image";
  }
  // An empty kind means that no signature matched, and the import goes on.
  return {};
}

// A SAUCE field for the header: code page 437 to UTF-8, with control bytes (which a header
// line cannot hold) as blanks.
std::string header_value(std::string_view cp437) {
  std::string text(cp437);
  for (char& ch : text) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and accented
    // letters would be blanked too.
    if (static_cast<std::uint8_t>(ch) < 0x20 || ch == 0x7f) ch = ' ';
  }
  return cp437_to_utf8(text);
}

// Usage errors and an unreadable art file give exit_cannot_run; refusals after the file is read,
// and a failed write, give exit_errors. Warnings about the art leave the exit code at exit_clean.
int run_import(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  const ParsedArguments parsed = parse_arguments(args, import_options);
  if (!parsed.error.empty()) return fail_usage(err, parsed.error);
  const CommandArguments& arguments = parsed.arguments;
  if (arguments.operands.size() != 1) return fail_usage(err, "one ANSI art file, please");
  const auto when = parse_colour_when(arguments.value("color").value_or("auto"));
  if (!when) return fail_usage(err, "--color is auto, always or never");
  ReportStyle style;
  style.colour = colour_wanted(*when);
  const fs::path art_path = arguments.operands[0];
  // For "art/LOGO.ans" the default key is "LOGO".
  const std::string key = arguments.value("key").value_or(art_path.stem().string());
  // The key becomes a file name below, so a default taken from the art's name must pass the same
  // test as one given with --key.
  if (!is_safe_article_name(key)) {
    return fail_usage(err, "\"" + key +
                               "\" cannot be an article's key and file name (letters, digits, "
                               "'-', '_' and '.', not first): give one with --key");
  }

  std::string bytes;
  if (const auto failure = files::read_whole_file(art_path, bytes)) {
    err << "velra-pack import: cannot read " << failure->message() << '\n';
    return exit_cannot_run;
  }
  if (const std::string_view kind = binary_kind(bytes); !kind.empty()) {
    err << "velra-pack import: " << art_path.string() << " is " << kind
        << ", not ANSI art (text with ESC [ colour codes); nothing written\n";
    return exit_errors;
  }
  const AnsiArt art = read_ansi_art(bytes);
  if (art.rows == 0) {
    err << "velra-pack import: " << art_path.string()
        << ": no character is drawn in it; nothing written\n";
    return exit_errors;
  }
  const ArtLines lines = art_to_lines(art);

  std::vector<Diagnostic> notes;
  // Notes of both stages are looked up in art.text, so their offsets must count from its start.
  const FilePlaces places(art.text);
  for (const auto* list : {&art.notes, &lines.notes}) {
    for (const ArtNote& note : *list) {
      const auto [line, column] = places.at(note.offset);
      Diagnostic diagnostic;
      diagnostic.file = art_path.string();
      diagnostic.line = line;
      diagnostic.column = column;
      diagnostic.severity = Severity::warning;
      diagnostic.message = note.message;
      diagnostic.rule = note.rule;
      notes.push_back(std::move(diagnostic));
    }
  }
  // The two lists were joined one after the other; sorting mixes them into the order of the file.
  sort_by_place(notes);
  write_report(notes, style, err);

  std::string text = "title: ";
  // An empty SAUCE title also falls back to the file's name, so the title line does not stay blank
  // just because the record left it out.
  text += art.has_sauce && !art.sauce.title.empty() ? header_value(art.sauce.title)
                                                    : art_path.stem().string();
  // The author line is written even with no name to put in it, and the blank line after it parts
  // the header from the art.
  text += "\nauthor: ";
  if (art.has_sauce) text += header_value(art.sauce.author);
  text += "\n\n";
  for (const std::string& line : lines.lines) {
    text += cp437_to_utf8(line);
    text += '\n';
  }

  // The path is relative, so the article lands in the current folder and not beside the art.
  const fs::path source = key + article_extension;
  std::error_code failed;
  // symlink_status looks at a link itself, so a link whose target is gone also counts as being
  // there. The error code argument keeps a failed lookup from throwing.
  if (fs::exists(fs::symlink_status(source, failed))) {
    err << "velra-pack import: " << source.string()
        << " is there already: move it away or import with another --key; nothing written\n";
    return exit_errors;
  }
  if (const auto failure = files::write_file(source, text)) {
    err << "velra-pack import: cannot write " << failure->message() << "; nothing written\n";
    return exit_errors;
  }
  out << "imported " << art_path.string() << " into " << source.string() << ": "
      << lines.lines.size() << (lines.lines.size() == 1 ? " line" : " lines") << ", "
      << notes.size() << (notes.size() == 1 ? " warning" : " warnings") << "; add \"" << key
      << "\" to the source folder's order file\n";
  if (!art.has_sauce || art.sauce.author.empty()) {
    err << "velra-pack import: " << art_path.string()
        << " names no author: fill in the author line of " << source.string() << '\n';
  }
  return exit_clean;
}

}  // namespace

// A const object at namespace scope has internal linkage unless declared extern first, so the
// include of import_command.h is what lets other files link to this one.
const PackCommand import_command = {
    "import",
    "[--key KEY] [--color=WHEN] ART.ans",
    "make an ANSI art file into an article source, KEY.txt, for a source folder",
    "Reads the ANSI art file ART.ans (code page 437 with ESC [ colour and cursor sequences, as\n"
    "ANSI editors save them) and writes KEY.txt in the current folder: a header with the\n"
    "title and author of its SAUCE record (else the file's name), then one line a row, in\n"
    "pipe codes, so that velra's viewer draws the art as it was drawn. KEY is the file's name\n"
    "without its extension unless --key gives one; add it to the order file.\n"
    "\n"
    "The colours (SGR 0, 1, 5, 7, 30-37, 40-47, 90-97, 100-107, and 256 and 24-bit colours\n"
    "brought to the nearest of 16), the cursor moves (up, down, forward, back, to a place, save\n"
    "and restore) and the SAUCE record's width are followed; a row wraps at that width. What\n"
    "velra cannot show (a bright background, blinking, colours beyond 16, column 80, more than\n"
    "1199 rows) is a warning at the file's line and column, naming what is shown instead.\n"
    "\n"
    "Options:\n"
    "  --key KEY     the article's key and file name (default: ART's name)\n"
    "  --color=WHEN  auto (on a terminal, unless NO_COLOR is set), always or never\n"
    "\n"
    "Exit codes: 0 written, 1 nothing drawn or KEY.txt is there already (nothing written),\n"
    "2 the file cannot be read, or usage.\n",
    run_import,
};

}  // namespace velra::pack
