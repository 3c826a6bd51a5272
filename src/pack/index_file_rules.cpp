// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/index_file_rules.h"

#include <algorithm>
#include <string_view>

#include "app/main_menu.h"
#include "core/short_string.h"
#include "machine/console.h"
#include "pack/file_end_rules.h"
#include "pack/shown_text_rules.h"
#include "viewer/article_loader.h"
#include "viewer/article_viewer.h"

namespace velra::pack {

namespace {

// Checks a pack's index in two readings: load_index fills the table of entries as velra does, then
// PackTextReader walks the same file to give each finding its place. Entries count from 1 and take
// three lines each: author, title, key. check_index_file comes first and leaves the table, the
// line starts and the distinct keys in IndexCheck; check_index_keys then needs the facts of one
// block per distinct key, in the same order.
constexpr std::size_t lines_per_entry = 3;
constexpr std::string_view by_prefix = "by ";

// Wrapping is tested before the blanking limit, so a title gets one finding at most, the graver
// one.
void check_title(IndexCheck& check, std::size_t entry, TextPosition at) {
  const std::size_t length = check.table->titles[entry].size();
  const std::size_t last_column = list_column + length - 1;
  if (last_column > Console::window_columns) {
    const std::size_t fits = Console::window_columns - list_column + 1;
    // The title's first character is at at.column, so adding the number that fit puts the caret on
    // the first one that does not. If the list began at column 5 of 80, 76 would fit.
    check.diagnostics.add({at.line, at.column + fits}, Severity::error, "title-wraps",
                          "title is " + std::to_string(length) + " characters: past column " +
                              std::to_string(Console::window_columns) +
                              " velra continues it on the next row of the menu (" +
                              std::to_string(fits) + " fit)");
  } else if (length > list_blanked_columns) {
    check.diagnostics.add(
        {at.line, at.column + list_blanked_columns}, Severity::warning, "long-title",
        "title is " + std::to_string(length) + " characters: the list blanks " +
            std::to_string(list_blanked_columns) + " before it scrolls, so characters " +
            std::to_string(list_blanked_columns + 1) + " on stay on screen under other titles");
  }
}

// Measures the joined line and not the author alone, since the prefix takes part in the centring.
// The cases run from text too long to centre, through text that overruns the row, to text that
// only outgrows the blanked columns.
void check_author(IndexCheck& check, std::size_t entry, TextPosition at) {
  // The menu writes "by " and the author, cut to 255 as every join, centred on its row.
  const String255 line = join(by_prefix, check.table->authors[entry].view());
  const int length = static_cast<int>(line.size());
  const int start = centred_column(length);
  const int blank_start = centred_column(author_blanked_columns);
  // The last blanked column, inclusive: 40 columns from 21 end at 60.
  const int blank_end = blank_start + author_blanked_columns - 1;
  const std::string shown = "\"by \" and the author make " + std::to_string(length) + " characters";
  if (start < 1) {
    check.diagnostics.add(at, Severity::error, "author-misplaced",
                          shown + ": too many to centre, so velra writes them from column " +
                              std::to_string(blank_end + 1) + " on and they wrap");
  } else if (start + length - 1 > Console::window_columns) {
    check.diagnostics.add(at, Severity::error, "author-misplaced",
                          shown + ": centred, the last runs past column " +
                              std::to_string(Console::window_columns) + " onto the next row");
  } else if (length > author_blanked_columns) {
    check.diagnostics.add(at, Severity::warning, "long-author",
                          shown + ": the menu blanks " + std::to_string(author_blanked_columns) +
                              " (columns " + std::to_string(blank_start) + "-" +
                              std::to_string(blank_end) +
                              ") when the selection moves, so the ends of this one stay under "
                              "the next author");
  }
}

}  // namespace

// A nonzero error in the result means the check stopped early, and what was gathered until then is
// incomplete.
IndexCheck check_index_file(const std::string& path, const std::string& shown_name) {
  IndexCheck check;
  check.diagnostics.file = shown_name;
  DosTextFile file;
  const IndexLoadResult loaded = load_index(file, path.c_str(), *check.table);
  if ((check.error = loaded.error) != 0) return check;

  // The same file line by line, for places and bytes; the loader stops after 50 entries.
  PackTextReader reader;
  if ((check.error = reader.open(path.c_str())) != 0) return check;
  // A short last entry still counts as one, so 7 lines give 3 entries and 9 here. Lines are left
  // over only when the loader stopped at its capacity.
  const std::size_t read_lines = static_cast<std::size_t>(check.table->count) * lines_per_entry;
  std::size_t total_lines = 0;
  for (;;) {
    PackLine line;
    bool ended = false;
    if ((check.error = reader.next(line, ended)) != 0) return check;
    if (ended) break;
    ++total_lines;
    // Kept for lines past the capacity too, because the too-many-entries finding points at the
    // first of them.
    check.line_starts.push_back(line.start);
    // Velra does not show these lines, so they are counted but their length and bytes are not
    // checked.
    if (total_lines > read_lines) continue;
    if (line.raw_length > DosTextFile::line_capacity) {
      check.diagnostics.add(
          line.position_of(DosTextFile::line_capacity), Severity::error, "long-line",
          "line is " + std::to_string(line.raw_length) + " characters: velra reads the first " +
              std::to_string(DosTextFile::line_capacity));
    }
    check_shown_bytes(line, line.text, check.diagnostics);
  }
  // Has to follow the loop, as it needs a reader that has ended; it may also remove lone-lf
  // findings from the list.
  check_file_end(reader, check.diagnostics);
  FileDiagnostics& out = check.diagnostics;
  // Line numbers count from 1 and the vector from 0; callers must ask only for lines that exist.
  const auto line_start = [&](std::size_t number) { return check.line_starts[number - 1]; };

  const auto count = static_cast<std::size_t>(check.table->count);
  // Returning here leaves the key lists empty, and check_index_keys then has no entry to visit.
  if (count == 0) {
    out.add({1, 1}, Severity::error, "empty-index",
            "the index lists no articles: velra shows an empty menu with nothing to open");
  }
  if (total_lines > read_lines) {
    // Rounds up so that a partial entry counts: 154 lines make 52 entries, of which 51 and 52 are
    // ignored.
    const std::size_t entries = (total_lines + lines_per_entry - 1) / lines_per_entry;
    out.add(line_start(read_lines + 1), Severity::error, "too-many-entries",
            "more than " + std::to_string(IndexTable::capacity) +
                " entries: velra lists the first " + std::to_string(IndexTable::capacity) +
                " and ignores entries " + std::to_string(IndexTable::capacity + 1) + " to " +
                std::to_string(entries) + " from here");
  } else if (total_lines % lines_per_entry != 0) {
    const std::size_t have = total_lines % lines_per_entry;
    out.add(line_start(total_lines - have + 1), Severity::error, "short-entry",
            "the last entry has " + std::to_string(have) + (have == 1 ? " line" : " lines") +
                " of 3 (author, title, key): velra lists it" +
                (have == 1 ? " with an empty title and key" : " with an empty key"));
  }

  // One slot more than there are entries, as slot 0 stays unused.
  check.key_of_entry.assign(count + 1, 0);
  for (std::size_t entry = 1; entry <= count; ++entry) {
    const std::size_t first_line = (entry - 1) * lines_per_entry + 1;
    const std::string_view key = check.table->keys[entry].view();
    const auto known = std::find(check.keys.begin(), check.keys.end(), key);
    const bool seen_before = known != check.keys.end();
    // For a new key the search ended at end(), so this index is the very slot emplace_back fills
    // next. It must be taken before that call, which may invalidate the iterator. Keys A, B, A
    // give 0, 1, 0.
    check.key_of_entry[entry] = static_cast<std::size_t>(known - check.keys.begin());
    if (!seen_before) check.keys.emplace_back(key);
    // A short last entry may have no key line, and so no place to point at; short-entry has
    // reported it already.
    if (first_line + 2 <= total_lines) {
      const TextPosition key_at = line_start(first_line + 2);
      if (key.empty()) {
        out.add(key_at, Severity::error, "empty-key",
                "empty key: velra looks for a block " + quoted(begin_marker_prefix) +
                    " and shows an empty article without one");
      } else if (key_column + static_cast<int>(key.size()) > Console::window_columns) {
        // The last column is left to the frame's border: from column 10 of 80, 70 characters fill
        // 10 to 79.
        const std::size_t fits = static_cast<std::size_t>(Console::window_columns - key_column);
        out.add({key_at.line, key_at.column + fits}, Severity::error, "long-key",
                "key is " + std::to_string(key.size()) +
                    " characters: the viewer writes it from "
                    "column " +
                    std::to_string(key_column) + " of its frame, so past " + std::to_string(fits) +
                    " it covers the frame's border and wraps");
      }
      if (!key.empty() && seen_before) {
        // Starts at entry 1 to name the first use of the key; seen_before guarantees a match ahead
        // of this entry.
        std::size_t earlier = 1;
        while (check.key_of_entry[earlier] != check.key_of_entry[entry]) ++earlier;
        out.add(key_at, Severity::warning, "duplicate-key",
                "key " + quoted(key) + " is also the key of entry " + std::to_string(earlier) +
                    " (line " + std::to_string(line_start(earlier * lines_per_entry).line) +
                    "): both entries show the same article");
      }
    }
    if (first_line <= total_lines) check_author(check, entry, line_start(first_line));
    if (first_line + 1 <= total_lines) check_title(check, entry, line_start(first_line + 1));
  }
  return check;
}

// blocks[k] must describe check.keys[k]: both are indexed by key, not by entry, so entries that
// share a key share one block.
void check_index_keys(IndexCheck& check, const std::vector<BlockFacts>& blocks) {
  const auto count = static_cast<std::size_t>(check.table->count);
  // Marks keys already reported, so a key used by several entries gives one finding, at the first
  // of them.
  std::vector<bool> reported(check.keys.size(), false);
  for (std::size_t entry = 1; entry <= count; ++entry) {
    const std::size_t k = check.key_of_entry[entry];
    const std::size_t key_line = (entry - 1) * lines_per_entry + 3;
    // Empty keys are passed over because check_index_file reports them; the line test guards
    // against a last entry cut before its key.
    if (blocks[k].begun || reported[k] || check.keys[k].empty() ||
        key_line > check.line_starts.size()) {
      continue;
    }
    reported[k] = true;
    check.diagnostics.add(check.line_starts[key_line - 1], Severity::error, "unknown-key",
                          "no block " + quoted(join(begin_marker_prefix, check.keys[k]).view()) +
                              " in the data file: velra shows an empty article");
  }
}

}  // namespace velra::pack
