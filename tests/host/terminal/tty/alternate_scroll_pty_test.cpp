// SPDX-License-Identifier: GPL-2.0-or-later
// The real velra on a pseudo-terminal: the wheel's alternate-scroll mode (1007) is on while the
// menu shows in a terminal that says xterm, and off again however velra ends or stops; in a
// terminal of another kind it is never asked for.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <optional>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace velra::terminal {
namespace {

using velra::testing::ProgramRun;

ProgramRun::Clock::time_point in_seconds(int seconds) {
  return ProgramRun::Clock::now() + std::chrono::seconds(seconds);
}

TEST(AlternateScrollOnPty, OnWhileShownAndOffOnEveryWayOut) {
  struct Row {
    const char* label;
    const char* typed;  // typed at the menu, or nothing
    int signal;         // sent at the menu, or 0
    int exit_code;      // or -1 where the signal ends it
  };
  const std::vector<Row> rows = {
      {"Esc, after the exit show", "\x1b", 0, 0},
      {"Ctrl-C", "\x03", 0, 255},
      {"Ctrl-\\", "\x1c", 0, 255},
      {"SIGTERM", nullptr, SIGTERM, -1},
      {"SIGINT", nullptr, SIGINT, -1},
      {"SIGHUP", nullptr, SIGHUP, -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    ProgramRun velra({VELRA_BINARY, {}, VELRA_PACK, {}, true});
    ASSERT_TRUE(velra.started());
    ASSERT_TRUE(velra.read_until_shows(U"[f1/help]", 1, 30)) << "no menu";
    EXPECT_EQ(velra.model.private_mode(1007), true);
    EXPECT_EQ(velra.model.private_mode(1049), true);
    if (row.typed != nullptr) velra.type(row.typed);
    if (row.signal != 0) ::kill(velra.pid(), row.signal);
    const int status = velra.wait_for_status(30);
    ASSERT_NE(status, -1) << "did not end";
    if (row.exit_code >= 0) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == row.exit_code) << status;
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == row.signal) << status;
    }
    EXPECT_EQ(velra.model.private_mode(1007), false);
    EXPECT_EQ(velra.model.private_mode(1049), false);
  }
}

TEST(AlternateScrollOnPty, OffWhileSuspendedAndOnAgainAfter) {
  ProgramRun velra({VELRA_BINARY, {}, VELRA_PACK, {}, true});
  ASSERT_TRUE(velra.started());
  ASSERT_TRUE(velra.read_until_shows(U"[f1/help]", 1, 30)) << "no menu";
  const std::size_t before = velra.output.size();
  // Ctrl-Z: the terminal goes back to the shell. With no shell's job control here (velra leads
  // its own session, so its stop is not kept) it is continued at once and takes the terminal
  // back: the mode goes off, then on again.
  velra.type("\x1a");
  const auto deadline = in_seconds(10);
  while (velra.output.find("\x1b[?1007h", before) == std::string::npos &&
         ProgramRun::Clock::now() < deadline && velra.read_some(50)) {
  }
  const std::size_t off = velra.output.find("\x1b[?1007l", before);
  const std::size_t on = velra.output.find("\x1b[?1007h", before);
  ASSERT_NE(off, std::string::npos) << "not turned off for the shell";
  ASSERT_NE(on, std::string::npos) << "not turned on again";
  EXPECT_LT(off, on);
  EXPECT_EQ(velra.model.private_mode(1007), true);
  velra.type("\x1c");
  ASSERT_NE(velra.wait_for_status(30), -1);
  EXPECT_EQ(velra.model.private_mode(1007), false);
}

TEST(AlternateScrollOnPty, NeverAskedOfATerminalThatIsNotAnXterm) {
  for (const char* term : {"tmux-256color", "screen-256color", "linux", "rxvt-unicode-256color"}) {
    SCOPED_TRACE(term);
    ProgramRun velra({VELRA_BINARY, {}, VELRA_PACK, {std::string("TERM=") + term}, true});
    ASSERT_TRUE(velra.started());
    ASSERT_TRUE(velra.read_until_shows(U"[f1/help]", 1, 30)) << "no menu";
    velra.type("\x1c");
    ASSERT_NE(velra.wait_for_status(30), -1);
    EXPECT_EQ(velra.output.find("1007"), std::string::npos);
  }
}

}  // namespace
}  // namespace velra::terminal
