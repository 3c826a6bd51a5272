// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/window/window_front_end.h"

#include <SDL.h>

#include "host/local_clock.h"
#include "machine/key_codes.h"

namespace velra {

std::uint64_t FrontEnd::Impl::now_us() const {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                        std::chrono::steady_clock::now() - start)
                                        .count());
}

// The caller holds the mutex. One queued wake is enough for several changes, since the session's
// take_state clears the flag and reads the shared state under the same mutex.
void FrontEnd::Impl::wake_main() {
  if (wake_pending) return;
  wake_pending = true;
  SDL_Event event{};
  event.type = wake_event;
  SDL_PushEvent(&event);
}

void FrontEnd::Impl::publish(const VgaDisplay& display) {
  screen.take(display, now_us());
  screen_new = true;
  drawn = true;
  wake_main();
}

// The exception unwinds the program's own stack up to the runner thread in run_with_window, which
// catches it there.
void FrontEnd::Impl::check_closing() const {
  if (closing) throw window::ProgramFinished{0};
}

std::uint64_t FrontEnd::now_us() {
  return impl_->now_us();
}

// The deadline counts from the same start as now_us, so one already past still publishes the
// screen and then returns at once. Ctrl-Break cuts the wait short with a normal return.
void FrontEnd::wait_until_us(std::uint64_t deadline_us, const VgaDisplay& display) {
  std::unique_lock lock(impl_->mutex);
  impl_->check_closing();
  impl_->publish(display);
  const auto deadline = impl_->start + std::chrono::microseconds(deadline_us);
  impl_->changed.wait_until(lock, deadline,
                            [&] { return impl_->keys.break_pressed() || impl_->closing; });
  // Closing may be what ended the wait, so it is tested again before the program runs on.
  impl_->check_closing();
}

KeyPress FrontEnd::read_key(const VgaDisplay& display) {
  std::unique_lock lock(impl_->mutex);
  impl_->check_closing();
  impl_->publish(display);
  // Waiting releases the mutex, which lets the main thread push keys; the condition is tested
  // again after each wake.
  impl_->changed.wait(
      lock, [&] { return !impl_->keys.empty() || impl_->keys.break_pressed() || impl_->closing; });
  impl_->check_closing();
  if (impl_->keys.empty()) return key_press::ctrl_break;  // woken by Ctrl-Break
  return impl_->keys.pop();
}

void FrontEnd::poll_keys(const VgaDisplay&) {
  // The main thread takes the window's events all along; a closed window ends a scan too.
  std::lock_guard lock(impl_->mutex);
  impl_->check_closing();
}

bool FrontEnd::break_requested() {
  std::lock_guard lock(impl_->mutex);
  return impl_->keys.break_pressed();
}

void FrontEnd::discard_keys() {
  std::lock_guard lock(impl_->mutex);
  impl_->keys.discard();
}

void FrontEnd::beep() {
  // Only a flag for the main thread, which owns SDL's audio: the program never waits on sound.
  std::lock_guard lock(impl_->mutex);
  // A beep the pacer refuses is dropped, not queued.
  if (!impl_->beep_pacer.allow(impl_->now_us())) return;
  impl_->beep_due = true;
  impl_->wake_main();
}

TimeOfDay FrontEnd::time_of_day() {
  return local_time_of_day();
}

// The message goes into the published snapshot, as the display itself is const. Setting ended here
// makes the runner thread keep this exit code, as it fills in its own only when ended is still
// false.
void FrontEnd::end_program(int exit_code, const VgaDisplay& display, std::string_view message) {
  std::lock_guard lock(impl_->mutex);
  impl_->screen.take(display, impl_->now_us());
  pixel::write_teletype_at_cursor(impl_->screen, message);
  impl_->screen_new = true;
  impl_->ended = true;
  impl_->exit_code = exit_code;
  impl_->message = message;
  impl_->wake_main();
  // Unwinding frees the mutex, which the runner locks again after catching this.
  throw window::ProgramFinished{exit_code};
}

}  // namespace velra
