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

void fold_caused_findings(std::vector<Diagnostic>& findings) {
  std::map<std::size_t, std::size_t> root_on_line;  // line, index of its spilling fault
  for (std::size_t i = 0; i < findings.size(); ++i) {
    if (spills_onto_other_rows(findings[i].rule)) root_on_line.emplace(findings[i].line, i);
  }
  if (root_on_line.empty()) return;
  std::vector<bool> folded(findings.size(), false);
  for (std::size_t i = 0; i < findings.size(); ++i) {
    Diagnostic& finding = findings[i];
    if (finding.rule != "stale-text" || finding.caused_by_lines.empty()) continue;
    const bool all_spilt =
        std::all_of(finding.caused_by_lines.begin(), finding.caused_by_lines.end(),
                    [&](std::size_t line) { return root_on_line.contains(line); });
    if (!all_spilt) continue;
    Diagnostic& root = findings[root_on_line.at(finding.caused_by_lines.front())];
    root.notes.push_back(
        {finding.file, finding.line, finding.column, "spoils this line: " + finding.message});
    folded[i] = true;
  }
  std::size_t kept = 0;
  for (std::size_t i = 0; i < findings.size(); ++i) {
    if (folded[i]) continue;
    if (kept != i) findings[kept] = std::move(findings[i]);
    ++kept;
  }
  findings.resize(kept);
}

}  // namespace velra::pack
