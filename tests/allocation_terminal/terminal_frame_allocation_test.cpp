// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal front end allocates nothing per frame: after its first frame, a fade out and in
// (every cell each step), a page slide, text written, and the terminal resized larger, too
// small for the screen and back, all run on a pseudo-terminal without one allocation.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "allocation/counting_allocator.h"
#include "art/pictures.h"
#include "host/terminal/tty/terminal_session.h"
#include "machine/console.h"
#include "screen/page_slider.h"
#include "screen/palette_fader.h"
#include "screen/screen_decoder.h"

namespace velra {
namespace {

using testing::allocation_watch;

int report_fd = -1;  // where the child writes the allocations it counted

void frames_program(FrontEnd& front_end) {
  static VgaDisplay display;
  Console console(display, front_end);
  decode_screen(display, art::main_screen(), 0);
  decode_screen(display, art::help_page(), 25);
  console.delay_ms(100);  // the first frame takes the terminal over
  const long before = allocation_watch().allocations;
  static Dac saved{};
  save_palette(display, saved);
  for (int round = 0; round < 2; ++round) {
    fade_out(console);
    fade_in(console, saved);
    slide_down(console, 25);
    slide_up(console, 25);
    console.goto_xy(14, 9);
    console.set_text_color(14);
    for (int i = 0; i < 40; ++i) console.write_char(static_cast<std::uint8_t>('a' + i % 26));
    console.delay_ms(100);
  }
  const long allocations = allocation_watch().allocations - before;
  (void)::write(report_fd, &allocations, sizeof allocations);
  front_end.end_program(0, display, {});
}

TEST(TerminalFrames, AllocateNothingAfterTheFirstAtAnySize) {
  int master = -1;
  int slave = -1;
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  int report[2];
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, &size), 0);
  ASSERT_EQ(::pipe(report), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(master);
    ::close(report[0]);
    ::setsid();
    ::ioctl(slave, TIOCSCTTY, 0);
    ::dup2(slave, STDIN_FILENO);
    ::dup2(slave, STDOUT_FILENO);
    ::close(slave);
    ::setenv("TERM", "xterm-256color", 1);
    ::setenv("COLORTERM", "truecolor", 1);
    ::setenv("LANG", "C.UTF-8", 1);
    report_fd = report[1];
    std::_Exit(run_with_terminal(frames_program));
  }
  ::close(slave);
  ::close(report[1]);

  // Read as a terminal would, and change the size while the effects run.
  const struct {
    int after_ms;
    unsigned short columns, rows;
  } resizes[] = {{700, 120, 40}, {1500, 70, 20}, {2300, 80, 24}, {3100, 80, 25}};
  std::size_t next_resize = 0;
  const auto start = std::chrono::steady_clock::now();
  char buffer[65536];
  for (;;) {
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - start)
                             .count();
    if (next_resize < std::size(resizes) && elapsed >= resizes[next_resize].after_ms) {
      winsize now{};
      now.ws_col = resizes[next_resize].columns;
      now.ws_row = resizes[next_resize].rows;
      ::ioctl(master, TIOCSWINSZ, &now);  // the child gets SIGWINCH
      ++next_resize;
    }
    pollfd fd{master, POLLIN, 0};
    if (::poll(&fd, 1, 50) < 0) break;
    if ((fd.revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
    if (::read(master, buffer, sizeof buffer) <= 0) break;  // EIO once the child has gone
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  long allocations = -1;
  const bool reported = ::read(report[0], &allocations, sizeof allocations) ==
                        static_cast<ssize_t>(sizeof allocations);
  ::close(report[0]);
  ::close(master);
  ASSERT_TRUE(reported) << "the effects did not run to their end";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(next_resize, std::size(resizes)) << "the effects ended before every resize";
  EXPECT_EQ(allocations, 0);
}

}  // namespace
}  // namespace velra
