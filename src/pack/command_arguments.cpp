// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/command_arguments.h"

#include <algorithm>

namespace velra::pack {

// Walks a subcommand's arguments once from left to right, sorting them into operands and options
// and stopping at the first that does not fit. What was gathered before an error stays in the
// result, so `error` has to be looked at first. asks_for_help is a separate scan that knows no
// options: it also answers to a --help that parse_arguments would take as another option's value.
std::optional<std::string> CommandArguments::value(std::string_view name) const {
  const auto found = options.find(name);
  if (found == options.end()) return std::nullopt;
  return found->second;
}

ParsedArguments parse_arguments(std::span<const std::string_view> args,
                                std::span<const KnownOption> options) {
  ParsedArguments parsed;
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (options_ended || arg == "-" || !arg.starts_with("-")) {
      parsed.arguments.operands.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    // Any single-dash option is refused here, -h too, so asks_for_help has to be called first for
    // -h to work.
    if (!arg.starts_with("--")) {
      parsed.error = "unknown option '" + std::string(arg) + "'";
      return parsed;
    }
    std::string_view name = arg.substr(2);
    std::optional<std::string_view> inline_value;
    // Only the first = splits: --allow=a=b has the value a=b, and --allow= has an empty value,
    // which still counts as given.
    if (const std::size_t equals = name.find('='); equals != std::string_view::npos) {
      inline_value = name.substr(equals + 1);
      name = name.substr(0, equals);
    }
    const auto known = std::find_if(options.begin(), options.end(),
                                    [&](const KnownOption& option) { return option.name == name; });
    if (known == options.end()) {
      parsed.error = "unknown option '--" + std::string(name) + "'";
      return parsed;
    }
    if (!known->takes_value) {
      if (inline_value) {
        parsed.error = "option '--" + std::string(name) + "' takes no value";
        return parsed;
      }
      parsed.arguments.options[std::string(name)] = "";
      continue;
    }
    std::string value;
    if (inline_value) {
      value = *inline_value;
    } else if (i + 1 < args.size()) {
      // The next argument is taken whatever it looks like: in "--allow --" the "--" is the value
      // and does not end the options.
      value = args[++i];
    } else {
      parsed.error = "option '--" + std::string(name) + "' needs a value";
      return parsed;
    }
    // An option given again adds to its list ("--allow a --allow b" is "a,b").
    const auto [place, fresh] = parsed.arguments.options.try_emplace(std::string(name), value);
    if (!fresh) place->second += "," + value;
  }
  return parsed;
}

bool asks_for_help(std::span<const std::string_view> args) {
  for (const std::string_view arg : args) {
    if (arg == "--") return false;
    if (arg == "--help" || arg == "-h") return true;
  }
  return false;
}

}  // namespace velra::pack
