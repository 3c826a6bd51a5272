// SPDX-License-Identifier: GPL-2.0-or-later
// The palette fade through the real terminal front end, on a pseudo-terminal of 80x25: the wall
// time of a whole fade out and in against 64 retraces (64/70 s), the frames the terminal got and
// the bytes it was sent, at each colour depth and in palette mode (a terminal that answers the
// colour query, so the fade goes as OSC 4). One child process per depth runs the fade inside
// run_with_terminal; this process reads the terminal's side, answers its status queries and keeps
// the clock of every byte.
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string_view>
#include <vector>

#include "art/pictures.h"
#include "host/terminal/tty/terminal_session.h"
#include "machine/adapter_timing.h"
#include "machine/console.h"
#include "screen/palette_fader.h"
#include "screen/screen_decoder.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double retraces_us = 64.0 * 1e6 / static_cast<double>(velra::retrace_rate_hz);

std::int64_t now_us() {
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch())
      .count();
}

int marks_fd = -1;  // where the child writes the times the fades began and ended

void fade_program(velra::FrontEnd& front_end) {
  velra::VgaDisplay display;
  velra::Console console(display, front_end);
  velra::decode_screen(display, velra::art::main_screen(), 0);
  velra::Dac saved{};
  velra::save_palette(display, saved);
  console.delay_ms(300);  // the whole picture is on the terminal before the clock starts
  std::int64_t marks[3];
  marks[0] = now_us();
  velra::fade_out(console);
  marks[1] = now_us();
  velra::fade_in(console, saved);
  marks[2] = now_us();
  console.delay_ms(100);
  (void)::write(marks_fd, marks, sizeof marks);
  front_end.end_program(0, display, {});
}

struct Arrival {
  std::int64_t time_us;
  std::size_t bytes;   // all bytes so far
  std::size_t frames;  // synchronized-output frames begun so far
};

struct Depth {
  const char* name;
  const char* term;
  const char* colorterm;  // nullptr: unset
  bool answers_palette = false;
};

struct FadeCost {
  std::size_t bytes = 0;  // fade out and in
  double wall_us = 0;
};

bool run(const Depth& depth, FadeCost& cost) {
  int master = -1;
  int slave = -1;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int marks[2];
  if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0 || ::pipe(marks) != 0) {
    std::perror("openpty");
    return false;
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(master);
    ::close(marks[0]);
    ::setsid();
    ::ioctl(slave, TIOCSCTTY, 0);
    ::dup2(slave, STDIN_FILENO);
    ::dup2(slave, STDOUT_FILENO);
    ::close(slave);
    ::setenv("TERM", depth.term, 1);
    ::setenv("LANG", "C.UTF-8", 1);
    if (depth.colorterm != nullptr) {
      ::setenv("COLORTERM", depth.colorterm, 1);
    } else {
      ::unsetenv("COLORTERM");
    }
    ::unsetenv("TMUX");
    ::unsetenv("STY");
    marks_fd = marks[1];
    std::_Exit(velra::run_with_terminal(fade_program));
  }
  ::close(slave);
  ::close(marks[1]);

  // Read the terminal's side as a terminal would, noting when each byte came.
  std::vector<Arrival> arrivals;
  std::size_t bytes = 0;
  std::size_t frames = 0;
  constexpr std::string_view frame_start = "\x1b[?2026h";
  constexpr std::string_view status_query = "\x1b[5n";
  std::size_t matched = 0;
  std::size_t query_matched = 0;
  constexpr std::string_view palette_query = "\x1b]4;1;?";
  std::size_t palette_matched = 0;
  char buffer[65536];
  for (;;) {
    pollfd fd{master, POLLIN, 0};
    if (::poll(&fd, 1, 10'000) <= 0) break;
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n <= 0) break;  // EIO once the child has gone
    for (ssize_t i = 0; i < n; ++i) {
      matched = buffer[i] == frame_start[matched] ? matched + 1 : (buffer[i] == '\x1b' ? 1 : 0);
      if (matched == frame_start.size()) {
        ++frames;
        matched = 0;
      }
      // Answered as a terminal does, once all before it is read.
      query_matched = buffer[i] == status_query[query_matched] ? query_matched + 1
                      : buffer[i] == '\x1b'                    ? 1
                                                               : 0;
      if (query_matched == status_query.size()) {
        (void)::write(master, "\x1b[0n", 4);
        query_matched = 0;
      }
      palette_matched = buffer[i] == palette_query[palette_matched] ? palette_matched + 1
                        : buffer[i] == '\x1b'                       ? 1
                                                                    : 0;
      if (palette_matched == palette_query.size()) {
        if (depth.answers_palette) {
          constexpr std::string_view reply = "\x1b]4;1;rgb:0000/0000/aaaa\x1b\\";
          (void)::write(master, reply.data(), reply.size());
        }
        palette_matched = 0;
      }
    }
    bytes += static_cast<std::size_t>(n);
    arrivals.push_back({now_us(), bytes, frames});
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  std::int64_t times[3] = {};
  const bool got = ::read(marks[0], times, sizeof times) == static_cast<ssize_t>(sizeof times);
  ::close(marks[0]);
  ::close(master);
  if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s: the fade did not run to its end\n", depth.name);
    return false;
  }
  const auto at = [&](std::int64_t t) {
    Arrival last{t, 0, 0};
    for (const Arrival& a : arrivals) {
      if (a.time_us > t) break;
      last = a;
    }
    return last;
  };
  const Arrival start = at(times[0]);
  const Arrival middle = at(times[1]);
  const Arrival end = at(times[2]);
  const double out_us = static_cast<double>(times[1] - times[0]);
  const double in_us = static_cast<double>(times[2] - times[1]);
  std::printf(
      "%-7s fade out %6.1f ms (%.3f of 64/70 s), %2zu frames, %6zu bytes | fade in %6.1f ms "
      "(%.3f), %2zu frames, %6zu bytes\n",
      depth.name, out_us / 1000, out_us / retraces_us, middle.frames - start.frames,
      middle.bytes - start.bytes, in_us / 1000, in_us / retraces_us, end.frames - middle.frames,
      end.bytes - middle.bytes);
  cost.bytes = end.bytes - start.bytes;
  cost.wall_us = out_us + in_us;
  return true;
}

}  // namespace

int main() {
  std::printf(
      "Whole fades through the terminal front end on an 80x25 pseudo-terminal; goal: "
      "within 10%% of 64/70 s = %.1f ms\n",
      retraces_us / 1000);
  const Depth depths[] = {{"24-bit", "xterm-256color", "truecolor"},
                          {"256", "xterm-256color", nullptr},
                          {"16", "xterm", nullptr},
                          {"palette", "xterm-256color", "truecolor", true}};
  bool ok = true;
  FadeCost costs[std::size(depths)];
  for (std::size_t i = 0; i < std::size(depths); ++i) ok = run(depths[i], costs[i]) && ok;
  // Palette mode against cell mode at 24-bit, the same fades in the same run. Goal: the fade
  // out alone under 10 KB, at the same wall time.
  const FadeCost& cells = costs[0];
  const FadeCost& palette = costs[3];
  if (ok && cells.bytes > 0 && cells.wall_us > 0) {
    std::printf("palette mode / 24-bit cell mode: bytes %.3f (%zu / %zu), wall time %.3f\n",
                static_cast<double>(palette.bytes) / static_cast<double>(cells.bytes),
                palette.bytes, cells.bytes, palette.wall_us / cells.wall_us);
  }
  return ok ? 0 : 1;
}
