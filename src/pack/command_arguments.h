// SPDX-License-Identifier: GPL-2.0-or-later
// A subcommand's arguments split into options and operands, against the options it knows.
// getopt keeps global state and reorders argv; a subcommand's arguments are parsed from a span.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velra::pack {

struct KnownOption {
  std::string_view name;  // without the leading "--"
  bool takes_value = false;
};

struct CommandArguments {
  std::vector<std::string> operands;
  std::map<std::string, std::string, std::less<>> options;  // a flag maps to ""

  bool has(std::string_view name) const { return options.find(name) != options.end(); }
  std::optional<std::string> value(std::string_view name) const;
};

struct ParsedArguments {
  CommandArguments arguments;
  std::string error;  // empty when the arguments fit the options
};

// "--name", "--name=VALUE" and "--name VALUE"; "--" ends the options; "-" is an operand. An
// option with a value given twice keeps both, joined by a comma.
[[nodiscard]] ParsedArguments parse_arguments(std::span<const std::string_view> args,
                                              std::span<const KnownOption> options);

// True when the arguments ask for help before any "--".
bool asks_for_help(std::span<const std::string_view> args);

}  // namespace velra::pack
