/*
 * Lets the program run on its own thread while the main thread owns the window. The two share one
 * state under a mutex: the program leaves a copy of its display there and wakes the main thread
 * with an SDL event, and finds keys, a break or a closed window there in return. Calls that wait
 * publish the display first, so what the user sees is current while the program is blocked. A
 * closed window and a normal end both leave the program by throwing ProgramFinished.
 */
#include "platform/window/window_front_end.h"

#include <SDL.h>

#include <algorithm>
#include <ctime>

#include "platform/key_codes.h"

namespace velra {

namespace window {

void ShownScreen::take(const VgaDisplay& display) {
  mode = display.mode();
  // The display start keeps 25 whole rows inside text memory.
  const auto first = static_cast<std::size_t>(display.display_start()) * VgaDisplay::columns;
  // The start counts rows, so with 80 columns a start of 2 skips 160 cells.
  std::copy_n(display.cells().begin() + static_cast<std::ptrdiff_t>(first), cells.size(),
              cells.begin());
  dac = display.dac();
  blink_enabled = display.blink_enabled();
  // In text mode the old frame buffer stays as it was, since render does not read it then.
  if (mode == video_mode::graphics_320x200) {
    std::copy(display.frame_buffer().begin(), display.frame_buffer().end(), frame_buffer.begin());
  }
}

// Attribute bit 7 means blinking only while blinking is enabled; otherwise it belongs to the
// background colour.
bool ShownScreen::blinks() const {
  return mode == video_mode::text_80x25 && blink_enabled &&
         std::any_of(cells.begin(), cells.end(), [](Cell cell) { return cell.attr & 0x80; });
}

void ShownScreen::render(bool blink_on, pixel::PixelImage& image) const {
  if (mode == video_mode::graphics_320x200) {
    pixel::render_graphics(frame_buffer, dac, image);
  } else {
    pixel::render_text(cells, dac, blink_enabled, blink_on, image);
  }
}

void write_teletype(ShownScreen& screen, int cursor_row, int cursor_column, std::string_view text) {
  constexpr int columns = VgaDisplay::columns, rows = VgaDisplay::visible_rows;
  // The cursor may lie outside the rows shown; clamping keeps every store below inside the cells.
  int row = std::clamp(cursor_row, 0, rows - 1);
  int column = std::clamp(cursor_column, 0, columns - 1);
  const auto next_row = [&] {
    column = 0;
    if (++row < rows) return;
    row = rows - 1;
    // The target lies before the source, so a forward copy is right although the two overlap.
    std::copy(screen.cells.begin() + columns, screen.cells.end(), screen.cells.begin());
    std::fill(screen.cells.end() - columns, screen.cells.end(), Cell{0x20, 0x07});
  };
  for (const char ch : text) {
    if (ch == '\n') {
      next_row();
      continue;
    }
    // Only the character changes: the text takes on the colours of the cells it covers.
    screen.cells[static_cast<std::size_t>(row * columns + column)].ch =
        static_cast<std::uint8_t>(ch);
    if (++column == columns) next_row();
  }
  next_row();
}

}  // namespace window

std::uint64_t FrontEnd::Impl::now_us() const {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                        std::chrono::steady_clock::now() - start)
                                        .count());
}

void FrontEnd::Impl::wake_main() {
  // One event is enough however often the screen changes before it is handled, so fast output does
  // not fill SDL's queue.
  if (wake_pending) return;
  wake_pending = true;
  SDL_Event event{};
  event.type = wake_event;
  SDL_PushEvent(&event);
}

// The caller holds the mutex, since the copy is made in several steps.
void FrontEnd::Impl::publish(const VgaDisplay& display) {
  screen.take(display);
  screen_new = true;
  drawn = true;
  wake_main();
}

void FrontEnd::Impl::check_closing() const {
  if (closing) throw window::ProgramFinished{0};
}

std::uint64_t FrontEnd::now_us() {
  return impl_->now_us();
}

void FrontEnd::wait_until_us(std::uint64_t deadline_us, const VgaDisplay& display) {
  std::unique_lock lock(impl_->mutex);
  impl_->check_closing();
  impl_->publish(display);
  const auto deadline = impl_->start + std::chrono::microseconds(deadline_us);
  // The lock is released during the wait, which lets the main thread in. A break ends the wait
  // early but stays set for break_requested.
  impl_->changed.wait_until(lock, deadline, [&] { return impl_->break_flag || impl_->closing; });
  impl_->check_closing();
}

KeyPress FrontEnd::read_key(const VgaDisplay& display) {
  std::unique_lock lock(impl_->mutex);
  impl_->check_closing();
  impl_->publish(display);
  impl_->changed.wait(lock,
                      [&] { return !impl_->keys.empty() || impl_->break_flag || impl_->closing; });
  impl_->check_closing();
  // Queued keys go out before the break is reported, and the flag stays set until discard_keys.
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
  return impl_->break_flag;
}

void FrontEnd::discard_keys() {
  std::lock_guard lock(impl_->mutex);
  impl_->keys.clear();
  impl_->break_flag = false;
}

void FrontEnd::beep() {
  // The window has no sound of its own; the desktop's bell would ring for every beep of a run.
}

TimeOfDay FrontEnd::time_of_day() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  ::localtime_r(&now.tv_sec, &local);
  // Ten million nanoseconds are a hundredth of a second, so the last field runs from 0 to 99.
  return {static_cast<std::uint8_t>(local.tm_hour), static_cast<std::uint8_t>(local.tm_min),
          static_cast<std::uint8_t>(local.tm_sec),
          static_cast<std::uint8_t>(now.tv_nsec / 10'000'000)};
}

void FrontEnd::end_program(int exit_code, const VgaDisplay& display, std::string_view message) {
  std::lock_guard lock(impl_->mutex);
  impl_->screen.take(display);
  if (!message.empty() && display.mode() == video_mode::text_80x25) {
    const std::size_t cursor = display.cursor_cell();
    // The cursor cell counts from the start of text memory: cell 2005 with a display start of 2 is
    // row 25 - 2 = 23, column 5.
    window::write_teletype(impl_->screen,
                           static_cast<int>(cursor / VgaDisplay::columns) - display.display_start(),
                           static_cast<int>(cursor % VgaDisplay::columns), message);
  }
  impl_->screen_new = true;
  impl_->ended = true;
  impl_->exit_code = exit_code;
  impl_->message = message;
  impl_->wake_main();
  // Everything is set before the throw, and unwinding releases the lock.
  throw window::ProgramFinished{exit_code};
}

}  // namespace velra
