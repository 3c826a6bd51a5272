// SPDX-License-Identifier: GPL-2.0-or-later
// One of the real programs run for a test: on an 80x25 pseudo-terminal (standard input and
// output), or with its output into a pipe; standard error always apart into a pipe of its own.
// What reaches the terminal goes into a model terminal as well. Every wait has a deadline.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/terminal_model.h"

namespace velra::testing {

struct ProgramSetup {
  std::string program;
  std::vector<std::string> arguments;
  std::string folder;  // the current folder it starts in
  // NAME=VALUE set, or NAME alone unset, after TERM=xterm-256color, COLORTERM=truecolor and
  // LANG=C.UTF-8.
  std::vector<std::string> environment;
  bool on_pty = true;
};

class ProgramRun {
 public:
  using Clock = std::chrono::steady_clock;

  explicit ProgramRun(const ProgramSetup& setup) {
    int error_pipe[2];
    int output_pipe[2] = {-1, -1};
    if (::pipe(error_pipe) != 0) return;
    if (!setup.on_pty && ::pipe(output_pipe) != 0) return;
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    pid_ = setup.on_pty ? ::forkpty(&output_, nullptr, nullptr, &size) : ::fork();
    if (pid_ == 0) {
      ::dup2(error_pipe[1], STDERR_FILENO);
      if (!setup.on_pty) {
        const int null_input = ::open("/dev/null", O_RDONLY);
        ::dup2(null_input, STDIN_FILENO);
        ::dup2(output_pipe[1], STDOUT_FILENO);
      }
      if (::chdir(setup.folder.c_str()) != 0) ::_exit(126);
      ::setenv("TERM", "xterm-256color", 1);
      ::setenv("COLORTERM", "truecolor", 1);
      ::setenv("LANG", "C.UTF-8", 1);
      for (const std::string& entry : setup.environment) {
        const std::size_t equals = entry.find('=');
        if (equals == std::string::npos) {
          ::unsetenv(entry.c_str());
        } else {
          ::setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
        }
      }
      std::vector<char*> argv;
      argv.push_back(const_cast<char*>(setup.program.c_str()));
      for (const std::string& argument : setup.arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
      }
      argv.push_back(nullptr);
      ::execv(setup.program.c_str(), argv.data());
      ::_exit(127);
    }
    if (setup.on_pty) ::tcgetattr(output_, &modes_before_);
    ::close(error_pipe[1]);
    error_ = error_pipe[0];
    if (!setup.on_pty) {
      ::close(output_pipe[1]);
      output_ = output_pipe[0];
    }
  }
  ~ProgramRun() {
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (output_ >= 0) ::close(output_);
    if (error_ >= 0) ::close(error_);
  }
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  bool started() const { return pid_ > 0 && output_ >= 0; }
  pid_t pid() const { return pid_; }
  int terminal() const { return output_; }
  // The pseudo-terminal's modes as the program found them.
  const termios& modes_before() const { return modes_before_; }
  // Bytes written to the terminal and not read yet.
  std::size_t unread() const {
    int n = 0;
    ::ioctl(output_, FIONREAD, &n);
    return static_cast<std::size_t>(n);
  }

  // Reads what either stream has (waiting up to `wait_ms` for it); false once the terminal's
  // side has ended (the program has gone).
  bool read_some(int wait_ms) {
    pollfd fds[2] = {{output_, POLLIN, 0}, {error_, POLLIN, 0}};
    if (::poll(fds, error_ >= 0 ? 2 : 1, wait_ms) <= 0) return true;
    char bytes[4096];
    if (error_ >= 0 && (fds[1].revents & (POLLIN | POLLHUP)) != 0) {
      const ssize_t n = ::read(error_, bytes, sizeof bytes);
      if (n > 0) {
        error_output.append(bytes, static_cast<std::size_t>(n));
      } else {
        ::close(error_);
        error_ = -1;
      }
    }
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) return true;
    const ssize_t n = ::read(output_, bytes, sizeof bytes);
    if (n <= 0) return false;
    output.append(bytes, static_cast<std::size_t>(n));
    model.feed(std::string_view(bytes, static_cast<std::size_t>(n)));
    return true;
  }
  // Reads until row `row` of the model shows `text`; false at the deadline or the end.
  bool read_until_shows(std::u32string_view text, int row, int seconds) {
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < deadline) {
      if (shows(text, row)) return true;
      if (!read_some(50)) break;
    }
    return shows(text, row);
  }
  void type(std::string_view keys) { (void)::write(output_, keys.data(), keys.size()); }
  // Reads everything to the end, then the exit status (waitpid's); -1 if the program has not
  // ended by the deadline.
  int wait_for_status(int seconds) {
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < deadline && read_some(50)) {
    }
    while (error_ >= 0 && Clock::now() < deadline) read_some(50);
    int status = 0;
    while (Clock::now() < deadline) {
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        reaped_ = true;
        return status;
      }
      ::usleep(10'000);
    }
    return -1;
  }
  bool shows(std::u32string_view text, int row) const {
    std::u32string line;
    for (int c = 0; c < 80; ++c) line += model.at(row, c).ch;
    return line.find(text) != std::u32string::npos;
  }

  std::string output;        // all the program wrote to its output, as written
  std::string error_output;  // all it wrote to standard error
  terminal::testing::TerminalModel model{80, 25};

 private:
  int output_ = -1;
  int error_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  termios modes_before_{};
};

// The text of a pty's output as a program printed it: the terminal's CR LF back to LF.
inline std::string without_carriage_returns(std::string text) {
  std::erase(text, '\r');
  return text;
}

}  // namespace velra::testing
