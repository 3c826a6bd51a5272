// SPDX-License-Identifier: GPL-2.0-or-later
// The names of check's rules, as findings end in them ("[double-code]") and as a writer allows
// one on purpose (--allow, "allow:" in an article's header).
#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "pack/failure.h"

namespace velra::pack {

inline constexpr std::array<std::string_view, 34> check_rule_names = {
    "author-misplaced", "control-char",     "cut-code",       "double-code",
    "duplicate-block",  "duplicate-key",    "early-end",      "empty-article",
    "empty-index",      "empty-key",        "ended-early",    "frame-overwrite",
    "hijacked-block",   "lf-line-ends",     "lone-lf",        "long-author",
    "long-key",         "long-line",        "long-title",     "marker-lookalike",
    "missing-begin",    "missing-end",      "nested-marker",  "short-entry",
    "stale-text",       "stray-end",        "swallowed-code", "tab",
    "title-wraps",      "too-many-entries", "too-many-lines", "unknown-key",
    "utf8-lookalike",   "wide-line",
};

inline bool is_check_rule(std::string_view name) {
  return std::find(check_rule_names.begin(), check_rule_names.end(), name) !=
         check_rule_names.end();
}

// The likely fix for a finding of the rule, for those whose rule sets none of its own.
std::string_view rule_hint(std::string_view rule);

// Adds the rules of an --allow list ("RULE[,RULE]") to `rules`; the message when one is no rule.
[[nodiscard]] std::optional<Failure> take_allowed_rules(std::string_view list,
                                                        std::set<std::string, std::less<>>& rules);

}  // namespace velra::pack
