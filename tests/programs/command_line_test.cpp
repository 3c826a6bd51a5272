// SPDX-License-Identifier: GPL-2.0-or-later
#include "programs/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace velra::programs {
namespace {

using Action = CommandLine::Action;

TEST(CommandLine, EachKindOfArgumentListDecidesOneAction) {
  // `pack` keeps two cases apart: nullopt is no pack named, while "" is a pack named by an empty
  // argument.
  struct Row {
    const char* label;
    std::vector<std::string_view> arguments;
    Action action;
    std::optional<std::string> pack;
    std::string error;
  };
  // Arguments are taken from left to right and the first that settles the matter wins: "--help
  // --bogus" is help, "--bogus --help" an error. After "--" everything is a name, but a pack named
  // before it still counts, so "a -- b" is two packs.
  const std::vector<Row> rows = {
      {"nothing: the current folder", {}, Action::run, std::nullopt, ""},
      {"a folder", {"packs/winter"}, Action::run, "packs/winter", ""},
      {"an index path", {"packs/winter/velra01.ndx"}, Action::run, "packs/winter/velra01.ndx", ""},
      {"a lone dash is a name", {"-"}, Action::run, "-", ""},
      {"an empty name is a name", {""}, Action::run, "", ""},
      {"-- then a name that looks like an option", {"--", "-x"}, Action::run, "-x", ""},
      {"-- then --help is a name", {"--", "--help"}, Action::run, "--help", ""},
      {"-- alone", {"--"}, Action::run, std::nullopt, ""},
      {"--help", {"--help"}, Action::help, std::nullopt, ""},
      {"-h", {"-h"}, Action::help, std::nullopt, ""},
      {"--version", {"--version"}, Action::version, std::nullopt, ""},
      {"help wins over what follows it", {"--help", "--bogus"}, Action::help, std::nullopt, ""},
      {"help after a pack", {"pack", "--help"}, Action::help, std::nullopt, ""},
      {"an unknown long option",
       {"--bogus"},
       Action::usage_error,
       std::nullopt,
       "unknown option '--bogus'"},
      {"an unknown short option", {"-x"}, Action::usage_error, std::nullopt, "unknown option '-x'"},
      {"an option with a value",
       {"--help=all"},
       Action::usage_error,
       std::nullopt,
       "unknown option '--help=all'"},
      {"an unknown option before help",
       {"--bogus", "--help"},
       Action::usage_error,
       std::nullopt,
       "unknown option '--bogus'"},
      {"two packs",
       {"a", "b"},
       Action::usage_error,
       std::nullopt,
       "one pack at a time: 'b' is one too many"},
      {"two packs around --",
       {"a", "--", "b"},
       Action::usage_error,
       std::nullopt,
       "one pack at a time: 'b' is one too many"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    const CommandLine line = parse_command_line(row.arguments);
    EXPECT_EQ(line.action, row.action);
    // Help and errors leave no pack behind, even if one was named first, as in "pack --help".
    EXPECT_EQ(line.pack, row.pack);
    // The text has neither the program's name nor its usage; the programs put those around it, as
    // in "velra: unknown option '--bogus'; usage: ...".
    EXPECT_EQ(line.error, row.error);
  }
}

}  // namespace
}  // namespace velra::programs
