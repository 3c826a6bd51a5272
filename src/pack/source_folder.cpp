// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/source_folder.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <system_error>

#include "core/code_page_437.h"
#include "host/files/staged_files.h"
#include "host/files/whole_file.h"
#include "pack/check_rules.h"
#include "pack/cp437_text.h"
#include "pack/nearest_name.h"
#include "pack/pack_files.h"
#include "pack/structural_characters.h"

namespace velra::pack {
namespace fs = std::filesystem;
namespace {

// Reads a source folder into a PackSource and writes one back. FolderReader takes the order file
// first, then the preamble and each listed article, converting UTF-8 to code page 437 line by
// line, and checks unlisted files and marker lines last, when all names and keys are known. It
// collects errors instead of stopping, so one run shows as many faults as it can, and a source
// that comes with errors may be incomplete. Writing stages each file and commits them together, in
// a form the reader takes back.
constexpr std::string_view utf8_bom = "\xEF\xBB\xBF";
// The error text for this field spells the limit out, so the two must change together.
constexpr int max_blank_lines_after = 99;

// A source file's lines: LF or CR LF ends a line, a last line without one still counts. A CR
// anywhere else stays in the line, where it is refused as the line end velra would make of it.
std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  if (text.starts_with(utf8_bom)) text.remove_prefix(utf8_bom.size());
  std::size_t start = 0;
  // The loop ends when `start` reaches the size, so "a\n" gives one line and "a\nb" gives two. An
  // empty file gives none, and "\n" gives one empty line.
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // Takes off one CR only: of "a\r\r\n" the line "a\r" remains.
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.emplace_back(line);
    start = end + 1;
  }
  return lines;
}

// Characters, not bytes, as an editor counts columns.
std::size_t characters(std::string_view utf8) {
  // Counts the bytes that do not continue a character (those not of the form 10xxxxxx): "é" has
  // two bytes and counts once.
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char ch) {
    return (static_cast<unsigned char>(ch) & 0xc0) != 0x80;
  }));
}

// Used for suggestions only. read_article compares the names in its own chain, so a new field has
// to be added there, here, and in the messages that list the fields.
constexpr std::array<std::string_view, 6> header_fields = {
    "title", "author", "key", "menu", "blank lines after", "allow"};

// A line's own allow note: at the end of an article line, "⟪allow: RULE, RULE⟫". Code page 437
// has no "⟪", so the note can never be text velra shows; build strips it and the blanks before.
constexpr std::string_view allow_note_open = "\u27eaallow:";
constexpr std::string_view allow_note_close = "\u27eb";

// Reads one folder once: read() moves the results out, so an object must not be used again after
// it. The members fill in step: names_ drives the reading of articles, and body_starts_ has one
// entry for each article in source_.
class FolderReader {
 public:
  explicit FolderReader(const fs::path& folder) : folder_(folder) {}

  // The order is needed: articles are found through names_, and check_markers compares each line
  // with the keys of all articles, so it can run only after the last one is read.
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

  // The reference points into errors_ and holds only until the next error is added, which may move
  // the vector. Callers therefore set width and hint at once. Line and column count from 1, with 0
  // where there is none.
  SourceError& error(const std::string& file_name, std::size_t line, std::size_t column,
                     std::string message, std::string_view rule = "source") {
    SourceError& added = errors_.emplace_back();
    added.file = shown(file_name);
    added.line = line;
    added.column = column;
    added.message = std::move(message);
    added.rule = rule;
    return added;
  }

  // Each character that cannot go into the pack as typed is one error at its column; the
  // line's bytes are good only when there is none.
  bool convert(const std::string& file_name, std::size_t line, std::size_t column_offset,
               std::string_view utf8, std::string& cp437) {
    // After a failure the string still holds the characters that did convert. Callers that ignore
    // the result can go on, since the errors are already recorded.
    cp437.clear();
    bool good = true;
    for_each_character(
        utf8,
        [&](std::size_t column, char32_t code_point) {
          // Printable ASCII is the same byte in both encodings. Control characters and 0x7f go on
          // to the lookups below. The structural test comes before the code page lookup, so that a
          // character which has a code but is refused as structural never reaches the pack.
          if (code_point >= 0x20 && code_point < 0x7f) {
            cp437.push_back(static_cast<char>(code_point));
          } else if (const auto structural = structural_character(code_point)) {
            SourceError& added = error(file_name, line, column_offset + column,
                                       structural_message(*structural), "structural-char");
            added.hint = structural_hint(*structural);
            good = false;
          } else if (const auto code = cp437_code_for(code_point)) {
            cp437.push_back(static_cast<char>(*code));
          } else {
            error(file_name, line, column_offset + column,
                  "\"" + encode_utf8(code_point) + "\" (" + code_point_name(code_point) +
                      ") has no code page 437 form",
                  "not-cp437")
                .hint =
                "code page 437 has box lines, blocks, shades, arrows such as \"\u25ba\", "
                "and the accented letters of western Europe; use one of those";
            good = false;
          }
        },
        [&](std::size_t column, unsigned char byte) {
          error(file_name, line, column_offset + column,
                "malformed UTF-8 (byte " + byte_name(byte) + ")", "malformed-utf8")
              .hint = "save the file as UTF-8";
          good = false;
        });
    return good;
  }

  // The file's lines, or nullopt when it cannot be read. Only a file that is not there is left
  // to the caller (`missing`); any other failure, a read error or memory running out, is
  // reported here as what it is, never read as a shorter file.
  std::optional<std::vector<std::string>> read_lines(const std::string& file_name, bool& missing) {
    std::string text;
    if (const auto failure = files::read_whole_file(folder_ / file_name, text)) {
      // ENOENT alone means "not there". The caller words that case, because a missing order file,
      // preamble or article each mean something different.
      missing = failure->error == ENOENT;
      if (!missing) error(file_name, 0, 0, "cannot read the file: " + failure->what);
      return std::nullopt;
    }
    missing = false;
    return split_lines(text);
  }

  // "RULE, RULE" at byte `at` of `line` (all ASCII before it in a header; `column_of` gives the
  // character column of a byte): each a rule of check's, allowed in `file_name` on `allowed_line`.
  void take_allowances(const std::string& file_name, std::size_t number, std::size_t first_column,
                       std::string_view list, std::size_t allowed_line) {
    // The test is `<=` so that an empty list still runs once and is reported as naming no rule. A
    // comma at the end leads to the same report for the empty name after it.
    std::size_t at = 0;
    while (at <= list.size()) {
      std::size_t end = list.find(',', at);
      if (end == std::string_view::npos) end = list.size();
      std::string_view rule = list.substr(at, end - at);
      std::size_t lead = 0;
      while (lead < rule.size() && rule[lead] == ' ') ++lead;
      rule.remove_prefix(lead);
      while (!rule.empty() && rule.back() == ' ') rule.remove_suffix(1);
      // Points at the rule itself, past the comma and blanks. In "allow: double-code, tab" the
      // list starts at column 8; the second rule has `at` 12 and `lead` 1, which gives column 21.
      const std::size_t column = first_column + at + lead;
      if (rule.empty()) {
        error(file_name, number, column, "allow names no rule", "allow").hint =
            "name check's rules, one or more, such as \"allow: double-code\"";
      } else if (!is_check_rule(rule)) {
        SourceError& added = error(file_name, number, column,
                                   "\"" + std::string(rule) + "\" is no rule of check's", "allow");
        added.width = characters(rule);
        const auto near = nearest_name(rule, check_rule_names);
        added.hint = near ? "did you mean \"" + std::string(*near) + "\"?"
                          : "a rule is the name in brackets at the end of a finding";
      } else {
        source_.allowances.push_back({file_name, allowed_line, std::string(rule)});
      }
      at = end + 1;
    }
  }

  // Strips a trailing allow note from an article line, taking its rules for that line.
  std::string_view without_allow_note(const std::string& file_name, std::size_t number,
                                      std::string_view line) {
    const std::size_t open = line.find(allow_note_open);
    if (open == std::string_view::npos) return line;
    std::string_view rest = line.substr(open + allow_note_open.size());
    std::size_t trailing = rest.size();
    while (trailing > 0 && rest[trailing - 1] == ' ') --trailing;
    // Blanks after the closing bracket are ignored, but any other text there makes the note an
    // error. The line is then returned whole, so its bracket is reported as a character without a
    // code page form too.
    if (!rest.substr(0, trailing).ends_with(allow_note_close)) {
      error(file_name, number, characters(line.substr(0, open)) + 1,
            "an allow note must end the line, closed by \"\u27eb\"", "allow")
          .hint = "write it as \"\u27eaallow: RULE\u27eb\" after the line's text";
      return line;
    }
    const std::string_view list = rest.substr(0, trailing - allow_note_close.size());
    // The opening takes 7 characters and columns count from 1, hence 8. In "abc ⟪allow: tab⟫" 4
    // characters stand before the bracket, so the list starts at column 12 and, after its blank,
    // the rule is at 13.
    take_allowances(file_name, number, characters(line.substr(0, open)) + 8, list, number);
    // Blanks at the end are dropped only when a note was found; a line without one keeps its own.
    std::string_view text = line.substr(0, open);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
  }

  // Fills names_ in menu order with the line each name stands on, so that an article whose file is
  // missing can be reported at that line. A refused or repeated name is reported and left out.
  void read_order() {
    bool missing = false;
    const auto lines = read_lines(order_file_name, missing);
    if (!lines) {
      if (missing) {
        error(order_file_name, 0, 0,
              "cannot read the order file: it names the articles in menu order, one a line",
              "order");
      }
      return;
    }
    std::set<std::string> seen;
    for (std::size_t i = 0; i < lines->size(); ++i) {
      std::string_view name = (*lines)[i];
      while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
      if (name.empty() || name.starts_with('#')) continue;
      // The extension is optional and goes before the checks, so "intro" and "intro.txt" are the
      // same article and the second counts as listed twice.
      if (name.ends_with(article_extension)) name.remove_suffix(std::strlen(article_extension));
      // The name becomes part of a path, so it must pass this test before any file is opened. A
      // path separator is not among the characters allowed, which keeps the file directly in the
      // folder.
      if (!is_safe_article_name(name)) {
        error(order_file_name, i + 1, 1,
              "\"" + std::string(name) +
                  "\" is not an article name: letters, digits, '-', '_' and '.' only",
              "order")
            .width = std::max<std::size_t>(1, characters(name));
        continue;
      }
      if (!seen.insert(std::string(name)).second) {
        error(order_file_name, i + 1, 1, "\"" + std::string(name) + "\" is listed twice", "order")
            .width = name.size();
        // The first listing stays and keeps its place in the order; reading the article again
        // would also report its key as a duplicate.
        continue;
      }
      names_.emplace_back(std::string(name), i + 1);
    }
    // Said only when nothing else went wrong: if the names were all refused, their own errors
    // already explain the empty list.
    if (names_.empty() && errors_.empty()) {
      error(order_file_name, 0, 0, "lists no articles", "order").hint =
          "name each article's file, without \".txt\", one a line";
    }
  }

  void read_preamble() {
    // The preamble is optional, so its absence is no error. If the file disappears between this
    // test and the reading, `missing` reports it.
    if (!fs::exists(folder_ / preamble_file_name)) return;
    bool missing = false;
    const auto lines = read_lines(preamble_file_name, missing);
    if (!lines) {
      if (missing)
        error(preamble_file_name, 0, 0, "cannot read the file: it has gone", "unreadable");
      return;
    }
    for (std::size_t i = 0; i < lines->size(); ++i) {
      std::string line;
      // The result is ignored on purpose: the line goes in even when parts of it were refused, so
      // that index i stays file line i + 1 for check_markers.
      convert(preamble_file_name, i + 1, 0, (*lines)[i], line);
      source_.preamble.push_back(std::move(line));
    }
  }

  // Reads header, then body, and goes on after errors. Once the file has been read, the article is
  // added whatever its faults, together with its body_starts_ entry, so the two lists keep the
  // same indexes.
  void read_article(const std::string& name, std::size_t order_line) {
    const std::string file_name = name + article_extension;
    bool missing = false;
    const auto lines = read_lines(file_name, missing);
    if (!lines) {
      if (missing) {
        SourceError& added = error(order_file_name, order_line, 1,
                                   "no article file " + shown(file_name), "missing-article");
        added.width = name.size();
        added.hint = "make " + file_name + " or take the line out of the order file";
      }
      return;
    }
    SourceArticle article;
    article.name = name;
    // The file name is the key unless a "key" line replaces it. It needs no conversion, because
    // the allowed name characters are all ASCII.
    article.key = name;
    std::size_t key_line = 1;
    std::set<std::string> fields;
    // Without an empty line the writer has most likely forgotten it: the article starts at the
    // first line that does not look like a field, and that is the one mistake to report, not a
    // field error on each of the article's lines.
    const bool header_ends =
        std::any_of(lines->begin(), lines->end(), [](const std::string& l) { return l.empty(); });
    // With an empty line somewhere, the loop below stops there by itself and this bound is never
    // what ends the header. Without one, the header is the run of lines at the top that look like
    // fields.
    std::size_t header_size = lines->size();
    if (!header_ends) {
      header_size = 0;
      while (header_size < lines->size() && looks_like_field((*lines)[header_size])) ++header_size;
    }
    std::size_t at = 0;
    for (; at < header_size && !(*lines)[at].empty(); ++at) {
      const std::string& line = (*lines)[at];
      const std::size_t number = at + 1;
      const auto colon = line.find(':');
      if (colon == std::string::npos) {
        error(file_name, number, 1,
              "a header line is \"field: value\" (title, author, key, menu, blank lines "
              "after, allow); an empty line ends the header",
              "header-field")
            .width = std::max<std::size_t>(1, characters(line));
        continue;
      }
      const std::string field = line.substr(0, colon);
      std::size_t value_at = colon + 1;
      // Only one blank after the colon is skipped; further blanks belong to the value. For "title:
      // Hi" the colon is at 5 and the value at 7, for "title:Hi" at 6.
      if (value_at < line.size() && line[value_at] == ' ') ++value_at;
      const std::string_view value = std::string_view(line).substr(value_at);
      // Entered before the name is known to be valid, so a repeated unknown field is reported as
      // repeated. The first value stays.
      if (!fields.insert(field).second) {
        error(file_name, number, 1, "\"" + field + "\" is given twice", "header-field").width =
            characters(field);
        continue;
      }
      if (field == "title") {
        // `value_at` counts the characters before the value, which equals its byte offset because
        // the field name is ASCII. Added to a column within the value, it gives the column in the
        // file.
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
          error(file_name, number, value_at + 1, "menu is \"yes\" or \"no\"", "header-field")
              .width = std::max<std::size_t>(1, characters(value));
        }
      } else if (field == "blank lines after") {
        int count = -1;
        const auto parsed = std::from_chars(value.data(), value.data() + value.size(), count);
        // The number must fill the whole value: "3 " and "3x" stop before the end, while "+3" and
        // an empty value do not parse at all.
        if (parsed.ec != std::errc{} || parsed.ptr != value.data() + value.size() || count < 0 ||
            count > max_blank_lines_after) {
          error(file_name, number, value_at + 1, "blank lines after is a number from 0 to 99",
                "header-field")
              .width = std::max<std::size_t>(1, characters(value));
        } else {
          article.blank_lines_after = count;
        }
      } else if (field == "allow") {
        take_allowances(file_name, number, value_at + 1, value, 0);
      } else {
        // Taking the suggested field as given means that "Titel: ..." brings one error, not a
        // second one about a missing title. Its value is not used.
        if (const auto meant = unknown_field(file_name, number, field)) fields.emplace(*meant);
      }
    }
    // Some line does not look like a field, so the article most likely starts there, and the error
    // points at it. When every line looks like a field, or the file is empty, the branch below
    // reports the last line without a column.
    if (!header_ends && header_size < lines->size()) {
      error(file_name, header_size + 1, 1,
            "the header has no end: an empty line must follow it, then the article", "header-end")
          .hint = "put an empty line before line " + std::to_string(header_size + 1);
    } else if (!header_ends) {
      error(file_name, lines->size(), 0,
            "the header has no end: an empty line must follow it, then the article", "header-end");
    }
    for (const char* required : {"title", "author"}) {
      if (!fields.contains(required)) {
        error(file_name, 1, 1, std::string("the header has no ") + required + " line",
              "header-field")
            .hint = std::string("add a line \"") + required + ": ...\" before the empty line";
      }
    }
    if (article.key.empty()) error(file_name, key_line, 1, "the key is empty", "empty-key");
    // emplace leaves the first owner of a key in place, so later duplicates are each reported
    // against that first file. Keys are compared after conversion, as the bytes that go into the
    // pack.
    if (const auto [other, fresh] = keys_.emplace(article.key, file_name); !fresh) {
      error(file_name, key_line, 1,
            "key \"" + cp437_to_utf8(article.key) + "\" is also the key of " +
                shown(other->second) + ": velra would show only the first",
            "duplicate-key")
          .hint = "give one of them a \"key:\" line of its own";
    }
    body_starts_.push_back(at + 2);
    article.first_line_in_file = at + 2;
    for (std::size_t i = at + 1; i < lines->size(); ++i) {
      std::string line;
      // The note must come off before the conversion, which would refuse its brackets. It stands
      // at the end, so the columns of the remaining text do not change.
      convert(file_name, i + 1, 0, without_allow_note(file_name, i + 1, (*lines)[i]), line);
      article.lines.push_back(std::move(line));
    }
    source_.articles.push_back(std::move(article));
  }

  void check_unlisted_files() {
    std::error_code failed;
    std::set<std::string> listed;
    for (const auto& [name, line] : names_) listed.insert(name + article_extension);
    std::vector<std::string> unlisted;
    // With the error code given, a folder that cannot be opened yields no entries here instead of
    // an exception.
    for (const auto& entry : fs::directory_iterator(folder_, failed)) {
      const std::string file_name = entry.path().filename().string();
      if (file_name.ends_with(article_extension) && !listed.contains(file_name)) {
        unlisted.push_back(file_name);
      }
    }
    // A directory lists its files in no fixed order; sorting keeps the errors in the same order
    // from run to run.
    std::sort(unlisted.begin(), unlisted.end());
    for (const auto& file_name : unlisted) {
      const std::string name =
          file_name.substr(0, file_name.size() - std::strlen(article_extension));
      error(file_name, 1, 1, "article " + name + " is not in the order file: build leaves it out",
            "unlisted-article")
          .hint = "add a line \"" + name + "\" to " + shown(order_file_name) +
                  " (with \"menu: no\" in its header to keep it out of the menu), or move the "
                  "file out of the folder";
    }
  }

  static constexpr const char* marker_hint =
      "a marker is the whole line: put a colour code in front of it (\"|11--^^--...\") to "
      "show it as text";

  // "name: value" with a name of letters and blanks only: a header field, if perhaps a
  // misspelt one. A colour code or other text before the colon is an article's line.
  static bool looks_like_field(const std::string& line) {
    const auto colon = line.find(':');
    // Without a colon, or with nothing before it, the line has no field name.
    if (colon == std::string::npos || colon == 0) return false;
    // "Titel: x" passes and is later reported as unknown, while "|11Note: x" fails on the bar and
    // the digits and so counts as article text.
    return std::all_of(
        line.begin(), line.begin() + static_cast<std::ptrdiff_t>(colon),
        [](char ch) { return ch == ' ' || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); });
  }

  // The field it is most likely meant to be, so that its absence is not a second error.
  std::optional<std::string_view> unknown_field(const std::string& file_name, std::size_t number,
                                                const std::string& field) {
    // This reference stays good to the end of the method only because no other error is added in
    // between.
    SourceError& added =
        error(file_name, number, 1, "unknown field \"" + field + "\"", "header-field");
    added.width = std::max<std::size_t>(1, characters(field));
    std::string lower = field;
    for (char& ch : lower) {
      if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    }
    // "Title" is found once in lower case, and the message then says what is wrong. Only other
    // spellings go to nearest_name, which gets the field as typed.
    const auto exact = std::find(header_fields.begin(), header_fields.end(), lower);
    const auto near = exact != header_fields.end() ? std::optional<std::string_view>(*exact)
                                                   : nearest_name(field, header_fields);
    if (exact != header_fields.end()) added.message += ": fields are written in lower case";
    added.hint = near ? "did you mean \"" + std::string(*near) + "\"?"
                      : "the fields are title, author, key, menu, blank lines after and allow";
    return near;
  }

  // A line that equals a marker would make velra read the blocks otherwise than written: the
  // scan for an article stops at the first begin marker with its key, wherever it stands.
  void check_markers() {
    // All markers are gathered before any line is compared, because a line can match an article
    // that comes later in the order.
    std::set<std::string> begins;
    for (const auto& article : source_.articles)
      begins.insert(std::string(begin_marker) + article.key);
    for (std::size_t i = 0; i < source_.preamble.size(); ++i) {
      if (begins.contains(source_.preamble[i])) {
        SourceError& added = error(preamble_file_name, i + 1, 1,
                                   "this line is an article's begin marker: velra would show "
                                   "that article from here",
                                   "marker-in-text");
        // These lines are already converted, one byte to a character, so the size in bytes is the
        // width in characters.
        added.width = source_.preamble[i].size();
        added.hint = marker_hint;
      }
    }
    for (std::size_t a = 0; a < source_.articles.size(); ++a) {
      const auto& article = source_.articles[a];
      const std::string end = std::string(end_marker) + article.key;
      for (std::size_t i = 0; i < article.lines.size(); ++i) {
        const std::string& line = article.lines[i];
        const bool ends = line == end;
        // An article's own begin marker inside its body is let through: the real one stands before
        // it, and the scan has already stopped there. Its end marker, or the begin marker of
        // another article, is an error.
        if (ends || (begins.contains(line) && line != std::string(begin_marker) + article.key)) {
          SourceError& added =
              error(article.name + article_extension, body_starts_[a] + i, 1,
                    ends ? "this line is the article's end marker: velra would end the article "
                           "here"
                         : "this line is another article's begin marker: velra would show that "
                           "article from here",
                    "marker-in-text");
          added.width = line.size();
          added.hint = marker_hint;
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

// Every byte as its glyph, but the bell and backspace as the control characters themselves:
// their glyphs ("•", "◘") are refused by build, which takes U+0007 and U+0008 as the same bytes.
void put_utf8_line(std::string& out, std::string_view cp437) {
  // Converts the text in runs between the two control characters. `start` is the first byte not
  // yet written, so the call after the loop must add the last run, or the whole line when neither
  // character occurs.
  std::size_t start = 0;
  for (std::size_t at = 0; at < cp437.size(); ++at) {
    if (cp437[at] != '\a' && cp437[at] != '\b') continue;
    out += cp437_to_utf8(cp437.substr(start, at - start));
    out += cp437[at];
    start = at + 1;
  }
  out += cp437_to_utf8(cp437.substr(start));
  out += '\n';
}

}  // namespace

// Used before an article name is put into a path. Refusing a dot in front also rules out "." and
// "..", and the length is limited to 100 bytes before the extension is added.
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

// Stages one file for each article, then the order file and the preamble, and commits last. Each
// failure returns before the commit.
std::optional<Failure> write_source_folder(const PackSource& source, const fs::path& folder) {
  std::error_code failed;
  // A folder that does not exist passes as well as an empty one. The test comes before staging
  // begins, so existing files are never mixed with unpacked ones.
  if (fs::exists(folder, failed) && !fs::is_empty(folder, failed)) {
    return Failure{folder.string() +
                   " is not empty: unpack writes into a new or empty folder only"};
  }
  // The whole folder or nothing: a full disk leaves no half source folder behind.
  files::StagedFiles staged;
  if (auto failure = staged.begin(folder)) return Failure{failure->message()};

  std::string order =
      "# The menu order: one article a line, each the name of a .txt file in this folder.\n";
  for (const auto& article : source.articles) {
    order += article.name + "\n";
    std::string text = "title: ";
    put_utf8_line(text, article.title);
    text += "author: ";
    put_utf8_line(text, article.author);
    // read_article takes the file name as the key when this line is absent, so it is written only
    // where the two differ.
    if (article.key != article.name) {
      text += "key: ";
      put_utf8_line(text, article.key);
    }
    if (!article.in_menu) text += "menu: no\n";
    if (article.blank_lines_after != default_blank_lines_after) {
      text += "blank lines after: " + std::to_string(article.blank_lines_after) + "\n";
    }
    // The empty line that ends the header is needed even for an article without lines:
    // read_article reports a header without an end as an error.
    text += '\n';
    for (const auto& line : article.lines) put_utf8_line(text, line);
    if (auto failure = staged.add(article.name + article_extension, text)) {
      return Failure{failure->message()};
    }
  }
  if (auto failure = staged.add(order_file_name, order)) return Failure{failure->message()};
  // No file is written for an empty preamble, and read_preamble takes a missing file as an empty
  // one.
  if (!source.preamble.empty()) {
    std::string text;
    for (const auto& line : source.preamble) put_utf8_line(text, line);
    if (auto failure = staged.add(preamble_file_name, text)) return Failure{failure->message()};
  }
  // Only now does the folder get its contents; a new file must be added before this call to be
  // part of them.
  if (auto failure = staged.commit()) return Failure{failure->message()};
  return std::nullopt;
}

}  // namespace velra::pack
