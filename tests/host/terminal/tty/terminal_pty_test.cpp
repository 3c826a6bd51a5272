// SPDX-License-Identifier: GPL-2.0-or-later
// The real velra on a pseudo-terminal whose reader stops while the viewer scrolls: velra's
// frames back up until its write blocks part way through a frame, and SIGTERM arrives then.
// Once the reader goes on, the terminal must be exactly as a shell wants it back. (Where in a
// frame the cut falls is up to the kernel; the leave string's tests cut a scroll frame at
// every byte.)
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <string_view>

#include "support/program_run.h"

namespace velra::terminal {
namespace {

using Clock = std::chrono::steady_clock;

// velra on the shipped pack.
class VelraOnPty : public velra::testing::ProgramRun {
 public:
  VelraOnPty() : ProgramRun({VELRA_BINARY, {}, VELRA_PACK, {}, true}) {}
  int master() const { return terminal(); }
  int wait_for_status() { return ProgramRun::wait_for_status(30); }
};

TEST(TerminalOnPty, SigtermWhileAStoppedReaderHoldsFramesLeavesTheTerminalWhole) {
  VelraOnPty velra;
  ASSERT_TRUE(velra.started());
  ASSERT_TRUE(velra.read_until_shows(U"[f1/help]", 1, 30)) << "no menu";
  for (int k = 0; k < 5; ++k) velra.type("\x1b[B");
  velra.type("\r");  // the story, the pack's longest article
  ASSERT_TRUE(velra.read_until_shows(U"viewing:", 22, 20)) << "no viewer";
  for (int k = 0; k < 4; ++k) velra.type("\x1b[6~");  // well inside it: room to scroll both ways
  ASSERT_FALSE(velra.read_until_shows(U"no such text", 23, 2));  // two seconds of reading

  // The reader stops. Scroll down and up until velra's output backs up and stays put.
  std::size_t backed_up = 0;
  int steady_rounds = 0;
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  for (int round = 0; steady_rounds < 10 && Clock::now() < deadline; ++round) {
    for (int k = 0; k < 4; ++k) velra.type(round % 2 == 0 ? "\x1b[B" : "\x1b[A");
    ::usleep(50'000);
    const std::size_t now = velra.unread();
    steady_rounds = now == backed_up ? steady_rounds + 1 : 0;
    backed_up = now;
  }
  // The master side holds a page of 4 KiB; the rest waits in velra's blocked write.
  ASSERT_GE(backed_up, 4000u) << "velra's output never backed up";

  // SIGTERM arrives while velra's write of a frame is blocked part way through it.
  ::kill(velra.pid(), SIGTERM);
  ::usleep(200'000);
  // The reader goes on: the cut frame, then whatever velra sent on its way out.
  while (velra.read_some(2000)) {
  }
  const int status = velra.wait_for_status();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;

  EXPECT_EQ(velra.model.scroll_region(), std::make_pair(0, 24));
  EXPECT_TRUE(velra.model.cursor_visible());
  EXPECT_EQ(velra.model.private_mode(1049), false);
  EXPECT_EQ(velra.model.private_mode(2026), false);
  EXPECT_EQ(velra.model.private_mode(7), true);
  EXPECT_TRUE(velra.model.pen_is_default());
  termios after{};
  ASSERT_EQ(::tcgetattr(velra.master(), &after), 0);
  EXPECT_EQ(after.c_lflag, velra.modes_before().c_lflag);
  EXPECT_EQ(after.c_iflag, velra.modes_before().c_iflag);
  EXPECT_EQ(after.c_oflag, velra.modes_before().c_oflag);
}

}  // namespace
}  // namespace velra::terminal
