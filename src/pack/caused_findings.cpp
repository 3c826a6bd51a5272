// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/caused_findings.h"

#include <algorithm>
#include <map>
#include <string_view>

namespace velra::pack {
namespace {

// Faults whose text reaches rows other than their own.
bool spills_onto_other_rows(std::string_view rule) {
  return rule == "wide-line";
}

}  // namespace

// Turns a stale-text finding into a note on the wide-line finding that caused it, and leaves the
// findings that remain in their order.
void fold_caused_findings(std::vector<Diagnostic>& findings) {
  std::map<std::size_t, std::size_t> root_on_line;  // line, index of its spilling fault
  for (std::size_t i = 0; i < findings.size(); ++i) {
    // emplace keeps the first entry, so with two wide-line findings on one line the earlier one
    // takes the notes.
    if (spills_onto_other_rows(findings[i].rule)) root_on_line.emplace(findings[i].line, i);
  }
  if (root_on_line.empty()) return;
  std::vector<bool> folded(findings.size(), false);
  for (std::size_t i = 0; i < findings.size(); ++i) {
    Diagnostic& finding = findings[i];
    // The empty case must leave here: all_of is true for an empty list, and front() below needs an
    // element.
    if (finding.rule != "stale-text" || finding.caused_by_lines.empty()) continue;
    // One cause that isn't a wide line keeps the finding on its own: with causes 4 and 5 and only
    // 4 too wide, mending 4 would not clear it.
    const bool all_spilt =
        std::all_of(finding.caused_by_lines.begin(), finding.caused_by_lines.end(),
                    [&](std::size_t line) { return root_on_line.contains(line); });
    if (!all_spilt) continue;
    // With several causes the note goes to the first listed alone. The root is a wide-line
    // finding, so it is never folded itself and its notes survive.
    Diagnostic& root = findings[root_on_line.at(finding.caused_by_lines.front())];
    root.notes.push_back(
        {finding.file, finding.line, finding.column, "spoils this line: " + finding.message});
    // Marked now and removed later, since the map holds indices that erasing here would shift.
    folded[i] = true;
  }
  // Closes the gaps in place; the test on kept avoids moving a finding onto itself.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < findings.size(); ++i) {
    if (folded[i]) continue;
    if (kept != i) findings[kept] = std::move(findings[i]);
    ++kept;
  }
  findings.resize(kept);
}

// Gathers the missing-end findings in data, and those unknown-key findings in index whose begin
// marker occurs in after_end, as notes on the first early-end finding. Without such a finding both
// lists stay as they are.
void fold_after_early_end(std::vector<Diagnostic>& index, std::vector<Diagnostic>& data,
                          std::string_view after_end) {
  const auto root = std::find_if(data.begin(), data.end(),
                                 [](const Diagnostic& d) { return d.rule == "early-end"; });
  if (root == data.end()) return;
  // Collected apart from the root, because erase_if moves elements of data while the notes are
  // being made.
  std::vector<Note> notes;
  std::erase_if(data, [&](const Diagnostic& d) {
    if (d.rule != "missing-end") return false;
    notes.push_back(
        {d.file, d.line, d.column, "so the article begun here is cut short: " + d.message});
    return true;
  });
  std::erase_if(index, [&](const Diagnostic& d) {
    if (d.rule != "unknown-key") return false;
    // The message quotes the begin marker looked for: "no block "--^^--begin: KEY" ...".
    const std::size_t open = d.message.find('"');
    // If no quote was found, open + 1 wraps round to 0 and this search fails too; the test below
    // returns before substr uses either position.
    const std::size_t close = d.message.find('"', open + 1);
    if (open == std::string::npos || close == std::string::npos) return false;
    // The line end makes the key match to its last character: a marker for NEWS is not found in
    // the line that begins NEWS2.
    const std::string marker = d.message.substr(open + 1, close - open - 1) + "\r\n";
    if (after_end.find(marker) == std::string_view::npos) return false;
    notes.push_back({d.file, d.line, d.column,
                     "the block of this key lies after it, so velra shows the article empty"});
    return true;
  });
  // Found again after the erasing above, which may have moved it.
  const auto moved = std::find_if(data.begin(), data.end(),
                                  [](const Diagnostic& d) { return d.rule == "early-end"; });
  // An early-end finding is certain to be there still, as only missing-end ones were erased from
  // data. Notes from data come before those from index.
  moved->notes.insert(moved->notes.end(), notes.begin(), notes.end());
}

}  // namespace velra::pack
