// SPDX-License-Identifier: GPL-2.0-or-later
// A terminal at the far end of a slow link: runs a program on a pseudo-terminal and reads its
// side at a fixed rate, as an ssh session over a slow line drains it, into a model screen.
// Like every xterm-like terminal it answers a status query (CSI 5 n) and a device attributes
// query (CSI c) once it has read all before it, unless told to be one that never answers; and
// it can be told to get its answers wrong as links and terminals do: late, lost, doubled, cut
// into single bytes, mixed with other replies or with mouse reports. Every byte's arrival time
// is kept.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/terminal_model.h"

namespace velra::testing {

class SlowTerminal {
 public:
  struct Options {
    double bytes_per_second = 0;  // 0: read as fast as the program writes
    bool answers_status = true;
    // Answers the colour query (OSC 4 ; n ; ?) as xterm does, so the program may use the
    // palette; most emulators do, terminals behind a multiplexer do not.
    bool answers_palette = false;
    // How long every answer takes to come back, as over a link with that much delay.
    std::int64_t answer_delay_us = 0;
    int columns = 80;
    int rows = 25;
    // Faults, counted over the answers to status and attributes queries in the order asked
    // (0 is the first): these are never sent.
    std::set<std::size_t> lost_answers;
    // Each answer sent a second time this long after the first; negative: once only.
    std::int64_t duplicate_after_us = -1;
    // Each answer sent a byte at a time, this long apart; negative: whole.
    std::int64_t byte_gap_us = -1;
    // Other terminals' unasked replies and broken sequences sent before each answer.
    bool garbage = false;
    // Mouse reports (the old X10 encoding and SGR's) sent before each answer.
    bool mouse_reports = false;
  };
  // A link of this rate (0: as fast as the program writes) to a terminal that answers or not.
  static Options link(double bytes_per_second, bool answers_status = true) {
    Options o;
    o.bytes_per_second = bytes_per_second;
    o.answers_status = answers_status;
    return o;
  }

  // What the reader had taken in by a given time.
  struct Arrival {
    std::int64_t time_us = 0;
    // When the last of these bytes came off the wire: a link of the rate delivers its bytes one
    // after another, however the reader took them in.
    std::int64_t wire_us = 0;
    std::size_t bytes = 0;         // all bytes so far
    std::size_t frames_begun = 0;  // synchronized-output frames begun so far
    std::size_t frames_ended = 0;
  };

  SlowTerminal(const std::string& program, const std::string& directory, Options options,
               const std::vector<std::string>& arguments = {})
      : options_(options), screen_(options.columns, options.rows) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(options.columns);
    size.ws_row = static_cast<unsigned short>(options.rows);
    int slave = -1;
    if (::openpty(&master_, &slave, nullptr, nullptr, &size) != 0) return;
    child_ = ::fork();
    if (child_ == 0) {
      ::close(master_);
      ::setsid();
      ::ioctl(slave, TIOCSCTTY, 0);
      for (int fd = 0; fd <= 2; ++fd) ::dup2(slave, fd);
      if (slave > 2) ::close(slave);
      if (::chdir(directory.c_str()) != 0) ::_exit(126);
      ::setenv("TERM", "xterm-256color", 1);
      ::setenv("COLORTERM", "truecolor", 1);
      ::setenv("LANG", "C.UTF-8", 1);
      ::unsetenv("TMUX");
      ::unsetenv("STY");
      std::vector<char*> argv{const_cast<char*>(program.c_str())};
      for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
    ::close(slave);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    start_us_ = clock_us();
    refilled_us_ = start_us_;
  }

  ~SlowTerminal() {
    if (child_ > 0 && !exited_) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
  }
  SlowTerminal(const SlowTerminal&) = delete;
  SlowTerminal& operator=(const SlowTerminal&) = delete;

  bool started() const { return child_ > 0; }
  pid_t pid() const { return child_; }
  // Microseconds since the program started.
  std::int64_t now_us() const { return clock_us() - start_us_; }

  // Types bytes at the keyboard; returns when they were sent. They go after any answer still
  // on its way: a terminal writes an answer whole into its stream before later keys.
  std::int64_t send(std::string_view bytes) {
    if (held_answers_.empty()) {
      (void)::write(master_, bytes.data(), bytes.size());
    } else {
      held_answers_.push_back({std::max(now_us(), last_due_us_), std::string(bytes)});
      last_due_us_ = held_answers_.back().first;
    }
    seen_screens_.clear();
    last_new_screen_us_ = now_us();
    return last_new_screen_us_;
  }

  // Reads until `done` holds after a whole frame (or the program's end), or the time is up.
  bool run_until(const std::function<bool()>& done, std::int64_t timeout_us) {
    if (done()) return true;
    const std::int64_t until = now_us() + timeout_us;
    while (now_us() < until) {
      const std::size_t frames = arrivals_.empty() ? 0 : arrivals_.back().frames_ended;
      if (!read_some(until)) return done();
      const std::size_t ended = arrivals_.empty() ? 0 : arrivals_.back().frames_ended;
      if (ended != frames && done()) return true;
    }
    return false;
  }

  // Reads until the program has written `text`; false if the time ran out first.
  bool run_until_written(std::string_view text, std::int64_t timeout_us) {
    const std::int64_t until = now_us() + timeout_us;
    while (output_.find(text) == std::string::npos) {
      if (now_us() >= until || !read_some(until)) return output_.find(text) != std::string::npos;
    }
    return true;
  }

  // Reads until nothing has come for quiet_us; false if the time ran out first.
  bool run_until_quiet(std::int64_t quiet_us, std::int64_t timeout_us) {
    const std::int64_t until = now_us() + timeout_us;
    std::int64_t last = now_us();
    std::size_t bytes = total_bytes_;
    while (now_us() < until) {
      if (!read_some(std::min(until, last + quiet_us))) return true;
      if (total_bytes_ != bytes) {
        bytes = total_bytes_;
        last = now_us();
      } else if (now_us() - last >= quiet_us) {
        return true;
      }
    }
    return false;
  }

  // Reads until no screen unlike every one since the last key has come for settle_us: blinking
  // goes back and forth between screens already seen. Returns when the last new one came, or
  // none if the time ran out first.
  std::optional<std::int64_t> run_until_settled(std::int64_t settle_us, std::int64_t timeout_us) {
    const std::int64_t until = now_us() + timeout_us;
    while (now_us() < until) {
      if (!read_some(std::min(until, last_new_screen_us_ + settle_us))) break;
      if (now_us() - last_new_screen_us_ >= settle_us) return last_new_screen_us_;
    }
    if (exited_) return last_new_screen_us_;
    return std::nullopt;
  }

  // Reads to the program's end; its wait status, or none if the time ran out.
  std::optional<int> run_until_exit(std::int64_t timeout_us) {
    const std::int64_t until = now_us() + timeout_us;
    while (now_us() < until && read_some(until)) {
    }
    if (!exited_) return std::nullopt;
    return status_;
  }

  const terminal::testing::TerminalModel& screen() const { return screen_; }
  std::string row_text(int row) const {
    std::string out;
    for (int column = 0; column < options_.columns; ++column) {
      append_utf8(out, screen_.at(row, column).ch);
    }
    return out;
  }
  bool screen_shows(std::string_view text) const {
    for (int row = 0; row < options_.rows; ++row) {
      if (row_text(row).find(text) != std::string::npos) return true;
    }
    return false;
  }
  // Cells as a person sees them: a blank's foreground and a full block's background do not
  // show, and the encoder leaves them as they happen to be.
  static bool looks_same(const terminal::testing::ModelCell& a,
                         const terminal::testing::ModelCell& b) {
    if (a.ch != b.ch) return false;
    const bool fg_shows = a.ch != U' ' && a.ch != U'\u00a0';
    const bool bg_shows = a.ch != U'\u2588';
    return (!fg_shows || a.fg == b.fg) && (!bg_shows || a.bg == b.bg);
  }
  // The rows from first_row on, cell for cell as seen.
  bool same_screen(const terminal::testing::TerminalModel& other, int first_row = 0) const {
    for (int row = first_row; row < options_.rows; ++row) {
      for (int column = 0; column < options_.columns; ++column) {
        if (!looks_same(screen_.at(row, column), other.at(row, column))) return false;
      }
    }
    return true;
  }
  std::int64_t last_byte_us() const { return arrivals_.empty() ? 0 : arrivals_.back().time_us; }
  std::size_t bytes() const { return total_bytes_; }
  const std::string& output() const { return output_; }
  std::size_t frames() const { return arrivals_.empty() ? 0 : arrivals_.back().frames_ended; }
  // Status and attributes queries, every frame's question.
  std::size_t status_queries() const { return queries_; }
  const std::vector<Arrival>& arrivals() const { return arrivals_; }
  // The first arrival after a time at which a frame had begun or ended since then.
  std::optional<Arrival> first_frame_after(std::int64_t time_us, bool whole) const {
    const Arrival before = at(time_us);
    for (const Arrival& a : arrivals_) {
      if (a.time_us < time_us) continue;
      if (whole ? a.frames_ended > before.frames_ended : a.frames_begun > before.frames_begun) {
        return a;
      }
    }
    return std::nullopt;
  }

 private:
  static std::int64_t clock_us() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }

  static void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xc0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3f));
    } else {
      out += static_cast<char>(0xe0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (cp & 0x3f));
    }
  }

  Arrival at(std::int64_t time_us) const {
    Arrival last;
    for (const Arrival& a : arrivals_) {
      if (a.time_us > time_us) break;
      last = a;
    }
    return last;
  }

  // Matches a fixed string across reads; true on the byte that completes it.
  struct Matcher {
    std::string_view text;
    std::size_t matched = 0;
    bool step(char c) {
      matched = c == text[matched] ? matched + 1 : (c == text[0] ? 1 : 0);
      if (matched < text.size()) return false;
      matched = 0;
      return true;
    }
  };

  // One read within the rate, waiting for bytes until `until_us`. False once the program
  // has ended and everything it wrote is read.
  bool read_some(std::int64_t until_us) {
    if (exited_) return false;
    send_due_answers();
    std::size_t allowed = sizeof buffer_;
    const std::int64_t now = now_us();
    if (options_.bytes_per_second > 0) {
      // A bucket refilled at the rate, holding at most 20 ms worth: the link never bursts.
      const double burst = options_.bytes_per_second * 0.02;
      budget_ = std::min(burst, budget_ + static_cast<double>(now - (refilled_us_ - start_us_)) *
                                              options_.bytes_per_second / 1e6);
      refilled_us_ = clock_us();
      if (budget_ < 1) {
        const double wait_us = (1 - budget_) * 1e6 / options_.bytes_per_second;
        ::usleep(static_cast<useconds_t>(std::max(wait_us, 1000.0)));
        return true;
      }
      allowed = std::min(allowed, static_cast<std::size_t>(budget_));
    }
    pollfd fd{master_, POLLIN, 0};
    const int timeout_ms = static_cast<int>(std::max<std::int64_t>(0, (until_us - now) / 1000));
    if (::poll(&fd, 1, std::min(timeout_ms, 20)) <= 0) return true;
    const ssize_t n = ::read(master_, buffer_, allowed);
    if (n <= 0) {
      if (n < 0 && errno == EAGAIN) return true;
      finish();  // EIO once the program has gone and its side is closed
      return false;
    }
    budget_ -= static_cast<double>(n);
    take(std::string_view(buffer_, static_cast<std::size_t>(n)));
    return true;
  }

  void take(std::string_view bytes) {
    total_bytes_ += bytes.size();
    output_.append(bytes);
    Arrival arrival = arrivals_.empty() ? Arrival{} : arrivals_.back();
    arrival.time_us = now_us();
    wire_us_ = std::max(wire_us_, arrival.time_us);
    if (options_.bytes_per_second > 0) {
      wire_us_ += static_cast<std::int64_t>(static_cast<double>(bytes.size()) * 1e6 /
                                            options_.bytes_per_second);
    }
    arrival.wire_us = wire_us_;
    arrival.bytes = total_bytes_;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const char c = bytes[i];
      pending_ += c;
      if (frame_begin_.step(c)) ++arrival.frames_begun;
      if (frame_end_.step(c)) {
        ++arrival.frames_ended;
        screen_.feed(pending_);
        pending_.clear();
        note_screen();
      }
      if (query_.step(c)) {
        ++queries_;
        if (options_.answers_status) answer("\x1b[0n", true);
      }
      if (attributes_query_.step(c)) {
        ++queries_;
        // tmux's own answer.
        if (options_.answers_status) answer("\x1b[?1;2c", true);
      }
      if (palette_query_.step(c) && options_.answers_palette) {
        answer("\x1b]4;1;rgb:0000/0000/aaaa\x1b\\", false);
      }
    }
    arrivals_.push_back(arrival);
  }

  // Answers go back in the order asked, each after the link's delay, with the faults asked for.
  void answer(std::string_view reply, bool counted) {
    if (counted && options_.lost_answers.count(answers_made_++) != 0) return;
    const std::int64_t due = now_us() + options_.answer_delay_us;
    if (options_.mouse_reports) {
      // A press and release at column 10, row 5 in X10's raw bytes, then in SGR's form.
      schedule(due, "\x1b[M *%\x1b[M#*%\x1b[<0;10;5M\x1b[<0;10;5m");
    }
    if (options_.garbage) {
      static constexpr std::string_view others[] = {
          "\x1b[5;1R",                         // a cursor position report
          "\x1b[?2026;2$y",                    // a mode report
          "\x1b]11;rgb:0000/0000/0000\x1b\\",  // the background colour
          "\x1bP>|XTerm(379)\x1b\\",           // the version
          "\x1b[>41;379;0c",                   // secondary attributes
          "\x1b[0;1n",                         // no status report
          "\x1b[?;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;"
          ";1c",  // overlong
      };
      schedule(due, others[garbage_sent_++ % std::size(others)]);
    }
    schedule(due, reply);
    if (options_.duplicate_after_us >= 0) schedule(due + options_.duplicate_after_us, reply);
  }
  // Bytes to send back at a time; never before what was scheduled earlier, as a link keeps order.
  void schedule(std::int64_t due, std::string_view bytes) {
    due = std::max(due, last_due_us_);
    if (options_.byte_gap_us < 0) {
      held_answers_.push_back({due, std::string(bytes)});
    } else {
      for (const char c : bytes) {
        held_answers_.push_back({due, std::string(1, c)});
        due += options_.byte_gap_us;
      }
      due -= options_.byte_gap_us;
    }
    last_due_us_ = due;
    send_due_answers();
  }
  void send_due_answers() {
    while (!held_answers_.empty() && held_answers_.front().first <= now_us()) {
      const std::string& reply = held_answers_.front().second;
      (void)::write(master_, reply.data(), reply.size());
      held_answers_.erase(held_answers_.begin());
    }
  }

  void note_screen() {
    std::string key;
    for (int row = 0; row < options_.rows; ++row) {
      for (int column = 0; column < options_.columns; ++column) {
        const auto& cell = screen_.at(row, column);
        append_utf8(key, cell.ch);
        key += {static_cast<char>(cell.fg.r8), static_cast<char>(cell.fg.g8),
                static_cast<char>(cell.fg.b8), static_cast<char>(cell.bg.r8),
                static_cast<char>(cell.bg.g8), static_cast<char>(cell.bg.b8)};
      }
    }
    if (seen_screens_.insert(std::move(key)).second) last_new_screen_us_ = now_us();
  }

  void finish() {
    screen_.feed(pending_);
    pending_.clear();
    note_screen();
    int status = 0;
    ::waitpid(child_, &status, 0);
    status_ = status;
    exited_ = true;
  }

  Options options_;
  terminal::testing::TerminalModel screen_;
  int master_ = -1;
  pid_t child_ = -1;
  bool exited_ = false;
  int status_ = 0;
  std::int64_t start_us_ = 0;
  std::int64_t refilled_us_ = 0;
  double budget_ = 0;
  char buffer_[65536];
  std::string pending_;  // bytes since the last frame's end, fed to the model whole
  Matcher frame_begin_{"\x1b[?2026h"};
  Matcher frame_end_{"\x1b[?2026l"};
  Matcher query_{"\x1b[5n"};
  Matcher attributes_query_{"\x1b[c"};
  Matcher palette_query_{"\x1b]4;1;?"};
  std::vector<std::pair<std::int64_t, std::string>> held_answers_;  // due time, bytes
  std::string output_;                                              // every byte the program wrote
  std::size_t queries_ = 0;
  std::size_t answers_made_ = 0;
  std::size_t garbage_sent_ = 0;
  std::int64_t last_due_us_ = 0;
  std::int64_t wire_us_ = 0;
  std::size_t total_bytes_ = 0;
  std::vector<Arrival> arrivals_;
  std::set<std::string> seen_screens_;  // since the last key
  std::int64_t last_new_screen_us_ = 0;
};

}  // namespace velra::testing
