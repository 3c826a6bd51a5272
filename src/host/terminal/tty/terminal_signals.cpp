// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/terminal/tty/terminal_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "host/terminal/codec/terminal_strings.h"

namespace velra::terminal {
namespace {

// A signal handler cannot be handed state, so this is the one record kept at namespace scope:
// written once before any handler is installed, read by the handlers.
struct RestoreRecord {
  int tty_fd = -1;     // whose modes were saved and are set back
  int output_fd = -1;  // the terminal drawn on, which gets the leave string
  termios saved{};
  std::array<char, leave_string_room> leave{};
  std::size_t leave_length = 0;
  int wake_fd = -1;
  volatile std::sig_atomic_t screen_entered = 0;
  std::int64_t clock_origin_us = 0;
  AskedQueries asked;
  EscapeGrammar grammar;
  std::atomic<bool> restored{false};
};
RestoreRecord record;

std::array<char, 64 * 1024> alternate_stack;

// Every signal whose default action ends the process: each gives the terminal back first.
// The real-time signals end it too, and are added at run time (their range is the C library's).
constexpr std::array termination_signals = {SIGTERM, SIGHUP,  SIGINT,    SIGQUIT,
                                            SIGUSR1, SIGUSR2, SIGALRM,   SIGVTALRM,
                                            SIGPROF, SIGPWR,  SIGSTKFLT, SIGIO};
// Those that dump core: the default action comes back at once, so re-raising keeps the core.
constexpr std::array crash_signals = {SIGSEGV, SIGBUS, SIGFPE,  SIGILL, SIGABRT,
                                      SIGTRAP, SIGSYS, SIGXCPU, SIGXFSZ};

void write_all_signal_safe(int fd, const char* data, std::size_t length) {
  // A terminal that takes nothing for this long is not being read; the process ends anyway.
  constexpr int most_waits = 20;
  constexpr int wait_ms = 250;
  int waits = 0;
  while (length > 0) {
    const ssize_t n = ::write(fd, data, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN && waits++ < most_waits) {
        // Output made non-blocking: wait for room rather than drop the leave string.
        pollfd out{fd, POLLOUT, 0};
        (void)::poll(&out, 1, wait_ms);
        continue;
      }
      return;  // a hung-up tty: nothing more can be done
    }
    data += n;
    length -= static_cast<std::size_t>(n);
  }
}

// The front end's clock, signal-safely: microseconds since it started.
std::uint64_t clock_us() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  const std::int64_t us = now.tv_sec * 1'000'000 + now.tv_nsec / 1000 - record.clock_origin_us;
  return us > 0 ? static_cast<std::uint64_t>(us) : 0;
}

// Reads and drops the tty's input until the owed answers have come, or for as long as the
// terminal has shown its answers take. Signal-safe: poll, read and clock_gettime, and the
// ledger and grammar, which neither allocate nor block. Typed keys read meanwhile go too: the
// program is ending, and the shell must not get the answers mixed into them.
void swallow_answers() {
  AskedQueries& asked = record.asked;
  const std::optional<std::uint64_t> first = asked.exit_deadline_us(clock_us());
  if (!first) return;
  std::uint64_t deadline = *first;
  for (;;) {
    const std::uint64_t now = clock_us();
    if (now >= deadline) return;
    pollfd in{record.tty_fd, POLLIN, 0};
    const std::uint64_t left_ms = (deadline - now + 999) / 1000;
    if (::poll(&in, 1, static_cast<int>(left_ms)) <= 0) continue;
    std::array<char, 256> bytes{};
    const ssize_t n = ::read(record.tty_fd, bytes.data(), bytes.size());
    if (n <= 0) return;
    record.grammar.feed(std::string_view(bytes.data(), static_cast<std::size_t>(n)),
                        [&](const Sequence& sequence) {
                          if (const auto answer = answer_of(sequence)) {
                            (void)asked.answered(*answer, clock_us());
                          }
                        });
    const std::optional<std::uint64_t> next = asked.exit_deadline_us(clock_us());
    if (!next) return;
    deadline = std::min(deadline, *next);
  }
}

// Signals held off for a scope, so that no handler sees the record half copied.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t all;
    sigfillset(&all);
    ::sigprocmask(SIG_BLOCK, &all, &before_);
  }
  ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t before_{};
};

// The shell shares the open terminal: it must never inherit non-blocking output.
void make_blocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0 && (flags & O_NONBLOCK) != 0) (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

void on_termination(int sig) {
  restore_terminal();
  // Die by the signal itself, so the parent sees the right status.
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

void on_crash(int sig) {
  // SA_RESETHAND has put the default action back; raising again keeps the core dump.
  restore_terminal();
  ::raise(sig);
}

void on_wake(int sig) {
  const int saved_errno = errno;
  const char byte = sig == SIGWINCH ? wake_resize : sig == SIGCONT ? wake_continue : wake_stop;
  if (record.wake_fd >= 0) (void)::write(record.wake_fd, &byte, 1);
  errno = saved_errno;
}

void install(int sig, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  ::sigaction(sig, &action, nullptr);
}

}  // namespace

void install_signal_handlers(int tty_fd, int output_fd, const termios& saved,
                             std::string_view leave, int wake_fd, std::int64_t clock_origin_us) {
  record.clock_origin_us = clock_origin_us;
  record.tty_fd = tty_fd;
  record.output_fd = output_fd;
  record.saved = saved;
  record.leave_length = std::min(leave.size(), record.leave.size());
  std::memcpy(record.leave.data(), leave.data(), record.leave_length);
  record.wake_fd = wake_fd;

  stack_t stack{};
  stack.ss_sp = alternate_stack.data();
  stack.ss_size = alternate_stack.size();
  ::sigaltstack(&stack, nullptr);

  for (int sig : termination_signals) install(sig, on_termination, 0);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) install(sig, on_termination, 0);
  for (int sig : crash_signals) install(sig, on_crash, SA_RESETHAND | SA_ONSTACK);
  install(SIGWINCH, on_wake, SA_RESTART);
  install(SIGCONT, on_wake, SA_RESTART);
  install(SIGTSTP, on_wake, SA_RESTART);
  ::signal(SIGPIPE, SIG_IGN);
  std::atexit([] { restore_terminal(); });
  std::set_terminate([] {
    restore_terminal();
    std::abort();
  });
}

void replace_leave_string(std::string_view leave) {
  const SignalsHeld held;
  record.leave_length = std::min(leave.size(), record.leave.size());
  std::memcpy(record.leave.data(), leave.data(), record.leave_length);
}

void set_screen_entered(bool entered) {
  record.screen_entered = entered ? 1 : 0;
}

void publish_answers_owed(const AskedQueries& asked, const EscapeGrammar& grammar) noexcept {
  const SignalsHeld held;
  record.asked = asked;
  record.grammar = grammar;
}

AskedQueries answers_owed_after_stop() noexcept {
  const SignalsHeld held;
  const AskedQueries asked = record.asked;
  return asked;
}

void restore_terminal() noexcept {
  if (record.tty_fd < 0 || record.restored.exchange(true)) return;
  if (record.screen_entered != 0) {
    write_all_signal_safe(record.output_fd, record.leave.data(), record.leave_length);
  }
  // Owed before the screen is entered too: the start-up question's.
  swallow_answers();
  make_blocking(record.output_fd);
  make_blocking(record.tty_fd);
  ::tcsetattr(record.tty_fd, TCSANOW, &record.saved);
}

void rearm_restore() noexcept {
  record.restored.store(false);
}

void suspend_process() {
  restore_terminal();
  // Raising SIGTSTP while it is blocked or caught would leave it pending or loop back here;
  // with the default action and unblocked, the process really stops.
  ::signal(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  ::raise(SIGTSTP);
  // Continued. Restoring is armed again only once the terminal is taken back.
  install(SIGTSTP, on_wake, SA_RESTART);
}

}  // namespace velra::terminal
