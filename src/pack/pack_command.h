// SPDX-License-Identifier: GPL-2.0-or-later
// One velra-pack subcommand: its name, what its help says, and the function that runs it.
// Each command lives in its own file and is listed once in the table of pack_commands.cpp.
#pragma once

#include <ostream>
#include <span>
#include <string_view>

namespace velra::pack {

struct PackCommand {
  std::string_view name;
  std::string_view synopsis;  // the operands and options after the name
  std::string_view summary;   // one line for the overall help
  std::string_view help;      // the rest of "velra-pack NAME --help", ending in a newline
  // Gets the arguments after the name, "--help" already handled; returns the exit code.
  int (*run)(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);
};

}  // namespace velra::pack
