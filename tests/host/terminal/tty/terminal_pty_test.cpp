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

#include "support/terminal_model.h"

namespace velra::terminal {
namespace {

using Clock = std::chrono::steady_clock;

class VelraOnPty {
 public:
  VelraOnPty() {
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      if (::chdir(VELRA_PACK) != 0) ::_exit(126);
      ::setenv("TERM", "xterm-256color", 1);
      ::setenv("COLORTERM", "truecolor", 1);
      ::setenv("LANG", "C.UTF-8", 1);
      ::execl(VELRA_BINARY, "velra", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::tcgetattr(master_, &before_);
  }
  ~VelraOnPty() {
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
  }

  bool started() const { return pid_ > 0 && master_ >= 0; }
  pid_t pid() const { return pid_; }
  const termios& modes_before() const { return before_; }
  int master() const { return master_; }

  // Reads what is there (waiting up to `wait_ms` for the first byte) into the model; false at
  // the end of the output (the child has gone).
  bool read_some(int wait_ms) {
    pollfd fd{master_, POLLIN, 0};
    if (::poll(&fd, 1, wait_ms) <= 0) return true;
    char bytes[4096];
    const ssize_t n = ::read(master_, bytes, sizeof bytes);
    if (n <= 0) return false;
    model.feed(std::string_view(bytes, static_cast<std::size_t>(n)));

    return true;
  }
  bool read_until_shows(std::u32string_view text, int row, int seconds) {
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < deadline) {
      if (shows(text, row)) return true;
      if (!read_some(50)) return false;
    }
    return shows(text, row);
  }
  void type(std::string_view keys) { (void)::write(master_, keys.data(), keys.size()); }
  std::size_t unread() const {
    int n = 0;
    ::ioctl(master_, FIONREAD, &n);
    return static_cast<std::size_t>(n);
  }
  int wait_for_status() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    reaped_ = true;
    return status;
  }

  testing::TerminalModel model{80, 25};

 private:
  bool shows(std::u32string_view text, int row) const {
    std::u32string line;
    for (int c = 0; c < 80; ++c) line += model.at(row, c).ch;
    return line.find(text) != std::u32string::npos;
  }

  int master_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  termios before_{};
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
