// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/check_rules.h"

#include "pack/nearest_name.h"

namespace velra::pack {

namespace {

// Gives the usual fix for a rule as one line of advice, and turns an --allow list into a set of
// rule names. The two halves work from different lists: rule_hint searches the table below, while
// take_allowed_rules tests names against check_rule_names in the header. A rule must therefore be
// in the header's array to be allowed, and one without an entry in the table can be allowed all
// the same but gets an empty hint.
struct RuleHint {
  std::string_view rule;
  std::string_view hint;
};

// One line each; the rules that know more (the codes at fault, the line to shorten) set their
// own, and these are for the rest.
constexpr RuleHint rule_hints[] = {
    {"author-misplaced", "shorten the author's handle: \"by \" and it must fit on the row"},
    {"control-char", "take the byte out; in a source folder, type the glyph that is meant"},
    {"cut-code", "finish the code (|00-|15, |B0-|B7) or take it out"},
    {"double-code", "put a blank between the codes for both to act"},
    {"duplicate-block", "take the second block out, or give it a key of its own"},
    {"duplicate-key", "give each article a key and a block of its own"},
    {"early-end", "take byte 26 out: velra-pack build never writes one"},
    {"empty-article", "give the article its lines, or take its entry out of the index"},
    {"empty-index", "list the articles, three lines each: author, title, key"},
    {"empty-key", "write the key of the article's block on the entry's third line"},
    {"ended-early", "put a colour code in front of a marker that is meant as text"},
    {"frame-overwrite", "shorten the line to 79 shown columns"},
    {"hijacked-block", "put a colour code in front of a marker that is meant as text"},
    {"lf-line-ends", "save the file with CR LF line ends, or build it with velra-pack build"},
    {"lone-lf", "end every line with CR LF: velra-pack build does"},
    {"long-author", "shorten the author's handle"},
    {"long-key", "shorten the key: a few lower-case letters and digits"},
    {"long-line", "break the line in two: velra keeps 179 characters a line, codes included"},
    {"long-title", "shorten the title to 42 characters, the width of the list"},
    {"marker-lookalike",
     "write the marker exactly if it is one; put a colour code in front of it if it is text"},
    {"missing-begin", "put the begin marker on the line before the article's first line"},
    {"missing-end", "put the end marker on the line after the article's last line"},
    {"nested-marker", "put a colour code in front of a marker that is meant as text"},
    {"short-entry", "give every entry three lines: author, title, key"},
    {"stale-text", "shorten the line or pad it with blanks to 79 shown columns"},
    {"stray-end", "take the second end marker out"},
    {"swallowed-code", "to show a bar and digits as text, put a colour code straight in front"},
    {"tab", "use blanks: velra does not expand tabs"},
    {"title-wraps", "shorten the title to 42 characters, the width of the list"},
    {"too-many-entries", "keep to 50 articles a pack: put the rest in a pack of their own"},
    {"too-many-lines", "split the article in two: velra keeps 1199 lines of one"},
    {"unknown-key", "add a block with this key to the data file, or mend the key"},
    {"utf8-lookalike",
     "the pack's files are code page 437: build them from UTF-8 with velra-pack build"},
    {"wide-line", "break the line in two, or shorten it to 79 shown columns"},
};

}  // namespace

// Walks the table from the top for an exact match. A name without an entry gives an empty view;
// the hints are string literals, so the view stays valid for the whole run.
std::string_view rule_hint(std::string_view rule) {
  for (const RuleHint& entry : rule_hints) {
    if (entry.rule == rule) return entry.hint;
  }
  return {};
}

// Names go into `rules` as they are read, so a failure leaves the ones before it in the set:
// "tab,foo" adds tab and then returns the message about foo.
std::optional<Failure> take_allowed_rules(std::string_view list,
                                          std::set<std::string, std::less<>>& rules) {
  std::size_t at = 0;
  // The test is <= so that an empty name at the end is still looked at: in "tab," the comma at 3
  // moves `at` to 4, the size, and the empty name there is refused. With "tab" alone `at` becomes
  // 4 against a size of 3 and the loop ends. An empty list is refused in the same way.
  while (at <= list.size()) {
    std::size_t end = list.find(',', at);
    if (end == std::string_view::npos) end = list.size();
    std::string_view rule = list.substr(at, end - at);
    while (rule.starts_with(' ')) rule.remove_prefix(1);
    while (rule.ends_with(' ')) rule.remove_suffix(1);
    if (!is_check_rule(rule)) {
      std::string message = "--allow: \"" + std::string(rule) + "\" is no rule of check's";
      if (const auto near = nearest_name(rule, check_rule_names)) {
        message += " (did you mean \"" + std::string(*near) + "\"?)";
      }
      return Failure{message};
    }
    // The set holds a string of its own, not a view into `list`, and a rule named twice is kept
    // once.
    rules.emplace(rule);
    at = end + 1;
  }
  return std::nullopt;
}

}  // namespace velra::pack
