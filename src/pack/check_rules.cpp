// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/check_rules.h"

#include "pack/nearest_name.h"

namespace velra::pack {

std::optional<std::string> take_allowed_rules(std::string_view list,
                                              std::set<std::string, std::less<>>& rules) {
  std::size_t at = 0;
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
      return message;
    }
    rules.emplace(rule);
    at = end + 1;
  }
  return std::nullopt;
}

}  // namespace velra::pack
