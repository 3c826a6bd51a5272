// SPDX-License-Identifier: GPL-2.0-or-later
#include "programs/command_line.h"

namespace velra::programs {

CommandLine parse_command_line(std::span<const std::string_view> arguments) {
  CommandLine line;
  bool options_end = false;
  for (const std::string_view argument : arguments) {
    // The size test also keeps front() off an empty argument, which then counts as a pack name.
    const bool option = !options_end && argument.size() > 1 && argument.front() == '-';
    if (option && argument == "--") {
      options_end = true;
    } else if (option && (argument == "--help" || argument == "-h")) {
      // A fresh result, so a pack name read earlier is dropped: "folder --help" is plain help.
      return {CommandLine::Action::help, {}, {}};
    } else if (option && argument == "--version") {
      return {CommandLine::Action::version, {}, {}};
    } else if (option) {
      return {
          CommandLine::Action::usage_error, {}, "unknown option '" + std::string(argument) + "'"};
    } else if (line.pack) {
      // Reached at the second name, so an option that decides before it still wins: "a --help b"
      // is help, "a b --help" is this error.
      return {CommandLine::Action::usage_error,
              {},
              "one pack at a time: '" + std::string(argument) + "' is one too many"};
    } else {
      line.pack = std::string(argument);
    }
  }
  return line;
}

}  // namespace velra::programs
