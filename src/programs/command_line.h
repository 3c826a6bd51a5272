// SPDX-License-Identifier: GPL-2.0-or-later
// What velra's and velra-window's command line asks for: help, the version, or a run on the
// pack named (or the current folder's). Pure: nothing is printed or opened here.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velra::programs {

struct CommandLine {
  enum class Action { run, help, version, usage_error };
  Action action = Action::run;
  std::optional<std::string> pack;  // PACK, when one is named
  std::string error;                // for usage_error: what is wrong, without the usage
};

// `arguments` without the program's name. Options are read in order and the first that
// decides wins (`--help --bogus` is help); `--` ends them, so `-- -x` names a folder "-x".
// A lone "-" is a name, not an option.
[[nodiscard]] CommandLine parse_command_line(std::span<const std::string_view> arguments);

}  // namespace velra::programs
