// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/terminal/tty/terminal_front_end.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>

#include "host/local_clock.h"
#include "host/terminal/codec/wait_plan.h"
#include "host/terminal/tty/terminal_signals.h"
#include "machine/adapter_timing.h"
#include "machine/key_codes.h"
#include "machine/vga_display.h"

namespace velra {
namespace {

// At most about one frame per retrace; a fade of 64 retraces still shows nearly every step.
constexpr std::uint64_t min_frame_interval_us = 14'000;
// The wait after an ESC for the rest of a sequence (25-50 ms is the usual range).
constexpr std::uint64_t escape_wait_us = 30'000;
// While an answer is owed an ESC may be its start, cut off by the link: it waits this long for
// each next byte before it counts as the Esc key.
constexpr std::uint64_t answer_escape_wait_us = 150'000;
constexpr std::uint64_t ctrl_c_window_us = 1'000'000;
// How long start-up waits for the terminal to answer the palette query: a round trip over ssh
// fits, and a terminal that answers nothing holds velra up no longer than this.
constexpr std::uint64_t palette_probe_wait_us = 200'000;

}  // namespace

std::uint64_t FrontEnd::Impl::now_us() const {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                        std::chrono::steady_clock::now() - tty.start)
                                        .count());
}

void FrontEnd::Impl::read_size() {
  winsize size{};
  if (::ioctl(tty.output_fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    screen.columns = size.ws_col;
    screen.rows = size.ws_row;
  }
}

void FrontEnd::Impl::write_out(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(tty.output_fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd out{tty.output_fd, POLLOUT, 0};
        ::poll(&out, 1, 100);
        continue;
      }
      // The tty has gone (hangup): there is nobody to restore it for.
      std::_Exit(129);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

bool FrontEnd::Impl::kernel_queue_empty() const {
  int queued = 0;
  return ::ioctl(tty.output_fd, TIOCOUTQ, &queued) != 0 || queued == 0;
}

void FrontEnd::Impl::flush_output() {
  while (screen.output_done < screen.output.size()) {
    const ssize_t n = ::write(tty.frame_fd, screen.output.data() + screen.output_done,
                              screen.output.size() - screen.output_done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) return;
      // The tty has gone (hangup): there is nobody to restore it for.
      std::_Exit(129);
    }
    screen.output_done += static_cast<std::size_t>(n);
  }
  screen.output.clear();
  screen.output_done = 0;
  screen.pacer.written_out(now_us());
}

void FrontEnd::Impl::drop_output() {
  // A frame cut short leaves its question, always its last bytes, unsent.
  if (screen.output_done < screen.output.size()) {
    if (const auto dropped = screen.pacer.frame_dropped()) queries.asked.withdraw(*dropped);
  }
  screen.output.clear();
  screen.output_done = 0;
  screen.shown_valid = false;
  publish_answers_owed();
}

void FrontEnd::Impl::publish_answers_owed() {
  terminal::publish_answers_owed(queries.asked, input.decoder.grammar());
}

void FrontEnd::Impl::present(const VgaDisplay& display) {
  if (job.in_background) return;
  const std::uint64_t now = now_us();
  // Until the terminal has taken in the last frame, newer screens only replace each other
  // here: the one that goes is composed when it can go, so it is always the newest.
  if (!screen.pacer.ready(now, kernel_queue_empty(), queries.asked)) return;
  screen.shown_blink_phase = blink_visible(retraces_at(now));
  screen.shown_blinks = terminal::shows_blinking(display);
  terminal::compose_screen(display,
                           {screen.columns, screen.rows, screen.encoder.depth,
                            screen.shown_blink_phase, screen.palette_mode},
                           screen.next);
  std::string& bytes = screen.frame.out;
  bytes.clear();
  if (!screen.screen_entered) {
    // The alternate screen only from the first frame on: an error before anything is drawn
    // leaves the terminal untouched.
    bytes = screen.enter;
    screen.screen_entered = true;
    terminal::set_screen_entered(true);
    screen.shown_valid = false;
  }
  terminal::encode_frame(screen.shown_valid ? &screen.shown : nullptr, screen.next, screen.encoder,
                         screen.pen, screen.palette, screen.frame);
  screen.screen_stale = false;
  screen.presented = true;
  if (bytes.empty()) return;
  // The terminal answers the question once it has dealt with the frame before it.
  const terminal::Query question = queries.asked.next_frame_query();
  bytes += terminal::query_bytes(question);
  screen.output += bytes;
  screen.pacer.frame_queued(queries.asked.ask(question, now, bytes.size()), bytes.size(),
                            queries.asked);
  publish_answers_owed();
  screen.shown = screen.next;
  screen.shown_valid = true;
  screen.last_present_us = now;
  flush_output();
}

void FrontEnd::Impl::suspend() {
  // What the tty has not taken yet would land on the shell's screen; the answers still to come
  // are read off on the way out.
  drop_output();
  terminal::suspend_process();
  // The answers read off on the way out are settled: the next frame does not wait for them.
  queries.asked = terminal::answers_owed_after_stop();
  // Continued. Only a foreground job may touch the tty; after bg it waits for fg.
  job.in_background = ::tcgetpgrp(tty.input_fd) != ::getpgrp();
  if (!job.in_background) take_back();
}

void FrontEnd::Impl::take_back() {
  ::tcsetattr(tty.input_fd, TCSAFLUSH, &tty.raw);
  if (screen.screen_entered) write_out(screen.enter);
  terminal::rearm_restore();
  read_size();
  drop_output();
  screen.screen_stale = true;
}

void FrontEnd::Impl::handle_wakes(const VgaDisplay& display) {
  std::array<char, 64> wakes{};
  const ssize_t n = ::read(tty.wake_read_fd, wakes.data(), wakes.size());
  for (ssize_t i = 0; i < n; ++i) {
    switch (wakes[static_cast<std::size_t>(i)]) {
      case terminal::wake_resize:
        read_size();
        screen.shown_valid = false;
        screen.screen_stale = true;
        break;
      case terminal::wake_stop:
        suspend();
        break;
      case terminal::wake_continue:
        // Continued after a stop we did not see coming (SIGSTOP), or brought to the
        // foreground after bg: whoever had the terminal meanwhile may have changed it.
        job.in_background = ::tcgetpgrp(tty.input_fd) != ::getpgrp();
        if (!job.in_background) take_back();
        break;
      default:
        break;
    }
  }
  if (!screen.shown_valid && screen.presented) present(display);
}

FrontEnd::Impl::InputRead FrontEnd::Impl::read_input() {
  std::array<char, 4096> bytes{};
  const ssize_t n = ::read(tty.input_fd, bytes.data(), bytes.size());
  if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) return InputRead::gone;
  if (n < 0) return InputRead::nothing;
  input.decoder.feed(std::string_view(bytes.data(), static_cast<std::size_t>(n)));
  // The rest of a sequence cut by the read may follow: an ESC waits from the last bytes on,
  // longer while it may be an answer's start.
  const std::uint64_t now = now_us();
  // A terminal that answers at all may answer late, or cut up by the link: while anything of
  // it is open, an ESC may be an answer's start.
  const bool answer_may_follow = input.decoder.in_answer_string() ||
                                 (queries.asked.owed() > 0 && (queries.asked.terminal_answers() ||
                                                               queries.asked.awaiting(now)));
  input.escape_deadline_us = now + (answer_may_follow ? answer_escape_wait_us : escape_wait_us);
  publish_answers_owed();
  return InputRead::fed;
}

void FrontEnd::Impl::take_answers() {
  bool any = false;
  while (const auto answer = input.decoder.next_answer()) {
    any = true;
    const auto settled = queries.asked.answered(*answer, now_us());
    // A colour answer that comes after the start-up question stopped waiting (a slow link)
    // brings palette mode after all.
    if (settled && *answer == terminal::TerminalAnswer::palette_colour && !screen.palette_mode) {
      enter_palette_mode();
    }
  }
  if (any) publish_answers_owed();
}

void FrontEnd::Impl::take_events(const VgaDisplay& display) {
  while (const auto event = input.decoder.next()) {
    switch (event->kind) {
      case terminal::KeyEventKind::key:
        // While the notice shows, the program's screen is hidden: a key would act unseen.
        // Dropped too when 15 keys already wait, as the PC's keyboard buffer did.
        if (terminal::screen_fits(screen.columns, screen.rows)) (void)input.keys.push(event->key);
        break;
      case terminal::KeyEventKind::ctrl_break: {
        input.keys.press_break();
        const std::uint64_t now = now_us();
        std::rotate(input.ctrl_c_us.begin(), input.ctrl_c_us.begin() + 1, input.ctrl_c_us.end());
        input.ctrl_c_us.back() = now;
        input.ctrl_c_presses = std::min(input.ctrl_c_presses + 1, input.ctrl_c_us.size());
        // Three in a second: the program is not listening; leave anyway.
        if (input.ctrl_c_presses == input.ctrl_c_us.size() &&
            now - input.ctrl_c_us.front() <= ctrl_c_window_us) {
          finish(255, display, {}, "^C");
        }
        break;
      }
      case terminal::KeyEventKind::force_quit:
        finish(255, display, {}, "^\\");
      case terminal::KeyEventKind::repaint:
        // Something else wrote on the screen (a wall message, a stray program): what the
        // terminal shows is no longer known, so the next frame writes every cell, the palette
        // and the margins again, at the size the terminal has now.
        read_size();
        screen.shown_valid = false;
        screen.screen_stale = true;
        break;
      case terminal::KeyEventKind::suspend:
        suspend();
        if (!job.in_background) present(display);
        break;
    }
  }
}

void FrontEnd::Impl::pump(const VgaDisplay& display, std::uint64_t deadline_us, bool for_key) {
  // The program may have changed the display since it last waited.
  screen.screen_stale = true;
  for (;;) {
    std::uint64_t now = now_us();
    if (screen.shown_blinks && blink_visible(retraces_at(now)) != screen.shown_blink_phase) {
      screen.screen_stale = true;
    }
    if (screen.screen_stale &&
        (!screen.presented || now - screen.last_present_us >= min_frame_interval_us)) {
      present(display);
    }
    if (for_key ? (!input.keys.empty() || input.keys.break_pressed())
                : (now >= deadline_us || input.keys.break_pressed()))
      return;

    now = now_us();
    terminal::WaitFacts facts;
    facts.now_us = now;
    if (!for_key) facts.program_deadline_us = deadline_us;
    facts.frame_waiting = screen.screen_stale && !job.in_background;
    facts.frame_allowed_us = screen.last_present_us + min_frame_interval_us;
    facts.frame_in_flight = !screen.pacer.ready(now, kernel_queue_empty(), queries.asked);
    facts.answer_deadline_us = screen.pacer.answer_deadline_us(queries.asked);
    facts.blinking = screen.shown_blinks && !job.in_background;
    if (input.decoder.waiting()) facts.escape_deadline_us = input.escape_deadline_us;
    facts.in_background = job.in_background;
    const int timeout_ms = terminal::poll_timeout_ms(terminal::wake_time_us(facts), now);

    const bool writing = screen.output_done < screen.output.size() && !job.in_background;
    std::array<pollfd, 3> fds = {{{tty.wake_read_fd, POLLIN, 0},
                                  {tty.input_fd, POLLIN, 0},
                                  {tty.frame_fd, static_cast<short>(writing ? POLLOUT : 0), 0}}};
    // In the background the input belongs to the foreground job: only the wakes are watched,
    // so fg (SIGCONT) is seen and the tty taken back.
    const int ready = ::poll(fds.data(), job.in_background ? 1 : 3, timeout_ms);
    if (ready < 0 && errno != EINTR) std::_Exit(129);
    if (fds[0].revents & POLLIN) handle_wakes(display);
    // The shell's fg sends no SIGCONT to a job that is already running, so being in front
    // again is only seen by asking.
    if (job.in_background && ::tcgetpgrp(tty.input_fd) == ::getpgrp()) {
      job.in_background = false;
      take_back();
      if (screen.presented) present(display);
    }
    if (job.in_background) continue;
    if (fds[2].revents & (POLLOUT | POLLERR | POLLHUP)) flush_output();
    if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
      // The tty has gone (hangup): there is nobody to restore it for.
      if (read_input() == InputRead::gone) std::_Exit(129);
    } else if (input.decoder.waiting() && now_us() >= input.escape_deadline_us) {
      input.decoder.timeout();
    }
    take_answers();
    take_events(display);
  }
}

bool FrontEnd::Impl::probe_palette() {
  const std::uint64_t now = now_us();
  std::string query(terminal::palette_query);
  query += terminal::status_query;
  // Owed from here: a way out before the answers come reads them off the tty, for as long as a
  // terminal not heard from yet is given, so the colour reply never reaches the shell's prompt.
  (void)queries.asked.ask(terminal::Query::colour, now, terminal::palette_query.size());
  const std::uint32_t status = queries.asked.ask(terminal::Query::status, now, query.size());
  publish_answers_owed();
  write_out(query);
  await_probe_answer(status, now_us() + palette_probe_wait_us);
  // The colour answer may still come after the wait, and bring palette mode then.
  return screen.palette_mode;
}

void FrontEnd::Impl::enter_palette_mode() {
  if (screen.palette_mode) return;
  screen.palette_mode = true;
  screen.features.palette = true;
  screen.leave = terminal::leave_string(screen.features);
  terminal::replace_leave_string(screen.leave);
  screen.palette.forget();
  // Every cell again, now in the palette's colours.
  screen.shown_valid = false;
  screen.screen_stale = true;
}

void FrontEnd::Impl::await_probe_answer(std::uint32_t status, std::uint64_t deadline) {
  while (queries.asked.open(status)) {
    const std::uint64_t now = now_us();
    if (now >= deadline) return;
    pollfd in{tty.input_fd, POLLIN, 0};
    if (::poll(&in, 1, terminal::poll_timeout_ms(deadline, now)) <= 0) continue;
    // Keys typed meanwhile stay in the decoder for the program.
    if (read_input() == InputRead::gone) return;
    take_answers();
  }
}

void FrontEnd::Impl::take_input_now(const VgaDisplay& display) {
  if (job.in_background) return;
  pollfd in{tty.input_fd, POLLIN, 0};
  if (::poll(&in, 1, 0) <= 0 || (in.revents & (POLLIN | POLLHUP | POLLERR)) == 0) return;
  // The tty has gone (hangup): there is nobody to restore it for.
  if (read_input() == InputRead::gone) std::_Exit(129);
  // An ESC still waiting for the rest of its sequence is settled at the next wait.
  take_answers();
  take_events(display);
}

void FrontEnd::Impl::finish(int exit_code, const VgaDisplay& display, std::string_view message,
                            std::string_view typed) {
  // The frame being written is finished first: cut off, it would garble what follows.
  if (!job.in_background && screen.output_done < screen.output.size()) {
    write_out(std::string_view(screen.output).substr(screen.output_done));
  }
  screen.output.clear();
  screen.output_done = 0;
  screen.pacer.written_out(now_us());
  // What the terminal still owes is read off after the leave string (in restore_terminal), so
  // the shell's screen comes back at once and the answers never reach its prompt.
  publish_answers_owed();
  // Only the exit show leaves its last screen above the prompt; every other way out gives the
  // shell its own screen back as it was, then says on a line of its own why velra stopped.
  const bool keep_last_screen = exit_code == 0;
  if (screen.screen_entered && !job.in_background) {
    std::string& out = screen.frame.out;
    out = screen.leave;
    if (keep_last_screen) {
      terminal::compose_screen(
          display, {VgaDisplay::columns, VgaDisplay::visible_rows, screen.encoder.depth, true},
          screen.next);
      const std::size_t cursor = display.cursor_cell();
      const int cursor_row =
          static_cast<int>(cursor / VgaDisplay::columns) - display.display_start();
      const int cursor_column = static_cast<int>(cursor % VgaDisplay::columns);
      terminal::append_final_screen(out, screen.next, cursor_row, cursor_column, screen.columns,
                                    screen.encoder);
    }
    write_out(out);
  }
  terminal::set_screen_entered(false);
  terminal::restore_terminal();
  const auto write_line = [](int fd, std::string_view text) {
    const iovec parts[] = {{const_cast<char*>(text.data()), text.size()},
                           {const_cast<char*>("\n"), 1}};
    (void)::writev(fd, parts, 2);
  };
  if (!typed.empty() && !job.in_background) write_line(tty.output_fd, typed);
  if (!message.empty()) write_line(STDERR_FILENO, message);
  if (!message.empty() && !screen.error_note.empty()) write_line(STDERR_FILENO, screen.error_note);
  std::exit(exit_code);
}

KeyPress FrontEnd::Impl::read_key(const VgaDisplay& display) {
  pump(display, 0, true);
  if (input.keys.empty()) return key_press::ctrl_break;  // woken by Ctrl-Break
  return input.keys.pop();
}

bool FrontEnd::Impl::break_pressed() const {
  return input.keys.break_pressed();
}

void FrontEnd::Impl::discard_keys() {
  input.keys.discard();
}

void FrontEnd::Impl::beep() {
  // A run of BELs would ring for seconds after the program has moved on.
  if (!screen.beeps.allow(now_us())) return;
  screen.output += '\a';
  flush_output();
}

std::uint64_t FrontEnd::now_us() {
  return impl_->now_us();
}

void FrontEnd::wait_until_us(std::uint64_t deadline_us, const VgaDisplay& display) {
  impl_->pump(display, deadline_us, false);
}

KeyPress FrontEnd::read_key(const VgaDisplay& display) {
  return impl_->read_key(display);
}

void FrontEnd::poll_keys(const VgaDisplay& display) {
  impl_->take_input_now(display);
}

bool FrontEnd::break_requested() {
  return impl_->break_pressed();
}

void FrontEnd::discard_keys() {
  impl_->discard_keys();
}

void FrontEnd::beep() {
  impl_->beep();
}

TimeOfDay FrontEnd::time_of_day() {
  return local_time_of_day();
}

void FrontEnd::end_program(int exit_code, const VgaDisplay& display, std::string_view message) {
  // Ctrl-Break is the one end with neither a show nor a message: the terminal's own "^C".
  const bool broken_off = exit_code == 255 && message.empty();
  impl_->finish(exit_code, display, message, broken_off ? "^C" : "");
}

}  // namespace velra
