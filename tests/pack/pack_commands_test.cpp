// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/pack_commands.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/version.h"
#include "pack/exit_codes.h"

namespace velra::pack {
namespace {

// Runs the velra-pack entry point with whole argument lists and checks what is common to its
// commands: help, version, usage errors and the end of options. Each test gets the exit code and
// the captured text of both streams from run, so it can tell that help goes to standard output and
// complaints to standard error. The help tests loop over pack_commands, so a newly registered
// command is covered without a change here.
struct CommandRun {
  int code = -1;
  std::string out;
  std::string err;
};

// Passes the arguments on as they are, without a program name in front, so an empty list stands
// for a call with no arguments.
CommandRun run(std::vector<std::string_view> args) {
  std::ostringstream out;
  std::ostringstream err;
  CommandRun result;
  result.code = run_velra_pack(args, out, err);
  result.out = out.str();
  result.err = err.str();
  return result;
}

TEST(PackCommands, HelpListsEveryCommandOnStandardOutput) {
  const CommandRun result = run({"--help"});
  EXPECT_EQ(result.code, exit_clean);
  EXPECT_TRUE(result.err.empty());
  for (const PackCommand* command : pack_commands()) {
    // The spaces on both sides make the name match as a column of its own, not as part of a longer
    // word in a description.
    EXPECT_NE(result.out.find("  " + std::string(command->name) + "  "), std::string::npos)
        << command->name;
  }
}

TEST(PackCommands, EachCommandHasItsOwnHelp) {
  for (const PackCommand* command : pack_commands()) {
    SCOPED_TRACE(std::string(command->name));
    // Three ways to ask for the same help. In the second a folder comes before -h, so the option
    // must win even after an operand.
    for (const std::vector<std::string_view>& args :
         {std::vector<std::string_view>{command->name, "--help"},
          std::vector<std::string_view>{command->name, "some-dir", "-h"},
          std::vector<std::string_view>{"help", command->name}}) {
      const CommandRun result = run(args);
      EXPECT_EQ(result.code, exit_clean);
      EXPECT_TRUE(result.out.starts_with("Usage: velra-pack " + std::string(command->name)));
    }
  }
}

TEST(PackCommands, VersionIsTheProjectsRelease) {
  const CommandRun result = run({"--version"});
  EXPECT_EQ(result.code, exit_clean);
  EXPECT_EQ(result.out, std::string("velra-pack ") + project_version + "\n");
}

TEST(PackCommands, UsageErrorsExitTwoWithAMessageOnStandardError) {
  // The first row is a call with no arguments. The last gives a value to an option that takes
  // none, and the one before it has one folder too many.
  const std::vector<std::vector<std::string_view>> cases = {{},
                                                            {"frobnicate"},
                                                            {"--frobnicate"},
                                                            {"help", "frobnicate"},
                                                            {"check", "--frobnicate"},
                                                            {"check", "a", "b"},
                                                            {"check", "--werror=yes"}};
  for (const auto& args : cases) {
    std::string shown;
    for (std::string_view arg : args) shown += std::string(arg) + " ";
    SCOPED_TRACE(shown);
    const CommandRun result = run(args);
    EXPECT_EQ(result.code, exit_cannot_run);
    EXPECT_TRUE(result.out.empty());
    EXPECT_TRUE(result.err.starts_with("velra-pack")) << result.err;
    EXPECT_NE(result.err.find("--help"), std::string::npos) << result.err;
  }
}

TEST(PackCommands, ArgumentsAfterDoubleDashAreOperandsNotHelp) {
  // "--help" after "--" names a folder, which does not exist: the pack cannot be read.
  const CommandRun result = run({"check", "--", "--help"});
  EXPECT_EQ(result.code, exit_cannot_run);
  // The path in the message shows that the text was taken as a folder; had it been read as the
  // option, help would have been printed with a clean exit.
  EXPECT_NE(result.err.find("--help/velra01.ndx"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace velra::pack
