// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/browser/browser_front_end.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "host/browser/browser_keys.h"
#include "host/local_clock.h"
#include "machine/adapter_timing.h"
#include "machine/key_codes.h"

namespace {

// The page's part (index.html) defines Module.velraShow and Module.velraEnded.
EM_JS(void, canvas_put_image, (const std::uint8_t* rgba, int width, int height),
      { Module.velraShow(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height); });

EM_JS(void, page_program_ended, (int exit_code, const char* message),
      { Module.velraEnded(exit_code, UTF8ToString(message)); });

// Resolves at the timeout, or at once when a key wakes it (Module.velraWake).
// The bodies below are JavaScript.
// clang-format off
EM_ASYNC_JS(void, page_sleep, (double ms), {
  await new Promise(function(resolve) {
    Module.velraWake = resolve;
    if (ms >= 0) setTimeout(resolve, ms);
  });
  Module.velraWake = null;
});

// Never resolves: an ended program stays suspended, its last screen on the canvas, until the
// page drops the instance. Exiting instead would throw out of the page's timer callback.
EM_ASYNC_JS(void, page_stop, (), {
  await new Promise(function() {});
});
// clang-format on

// Module.velraBeep (index.html) plays the tone where the page may sound at all.
EM_JS(void, page_beep, (double frequency_hz, double seconds, double volume), {
  if (Module.velraBeep) Module.velraBeep(frequency_hz, seconds, volume);
});

EM_JS(void, page_wake, (), {
  if (Module.velraWake) Module.velraWake();
});

// The screen's text and what it is, for the page's text for assistive technology, its taps and
// its address (Module.velraScreen in index.html).
EM_JS(void, page_screen,
      (const char* rows, int place, int highlighted_row, const char* selected, const char* key), {
        if (Module.velraScreen) {
          Module.velraScreen(UTF8ToString(rows).split("\n"), place, highlighted_row,
                             UTF8ToString(selected), UTF8ToString(key));
        }
      });

// The entry (from 0) the page's address names, to be opened at the start; -1 for none.
EM_JS(int, page_start_entry, (),
      { return Module.velraStartEntry >= 0 ? Module.velraStartEntry : -1; });

// Whether the page still shows this ended instance, so its blinking goes on.
EM_JS(int, page_keeps_instance, (), { return Module.velraKept ? 1 : 0; });

velra::FrontEnd::Impl* running = nullptr;

bool same_picture(const velra::AdapterSnapshot& a, const velra::AdapterSnapshot& b) {
  if (a.mode != b.mode || a.blink_enabled != b.blink_enabled || a.dac != b.dac) {
    return false;
  }
  return a.mode == velra::video_mode::graphics_320x200
             ? a.pixels == b.pixels
             : a.cells == b.cells && a.shown_cursor() == b.shown_cursor();
}

// The page's own inputs, each taken only while the program waits for a key, as keys of the PC.
int press_if_waiting(const std::vector<velra::KeyPress>& keys) {
  if (running == nullptr || !running->waiting) return 0;
  return running->press(keys) ? 1 : 0;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE int velra_tap(int column, int row) {
  if (running == nullptr) return 0;
  return press_if_waiting(velra::browser::keys_for_tap(running->reading, column, row));
}

extern "C" EMSCRIPTEN_KEEPALIVE int velra_rows(int rows) {
  if (running == nullptr) return 0;
  return press_if_waiting(velra::browser::keys_for_rows(running->reading, rows));
}

extern "C" EMSCRIPTEN_KEEPALIVE int velra_pages(int pages) {
  if (running == nullptr) return 0;
  return press_if_waiting(velra::browser::keys_for_pages(running->reading, pages));
}

// A link followed while the program runs: typed ahead, with the clock jumping over delays.
extern "C" EMSCRIPTEN_KEEPALIVE int velra_open(int entry, int count) {
  if (running == nullptr || !running->waiting) return 0;
  const auto keys = velra::browser::keys_to_open(running->reading, entry, count);
  if (keys.empty()) return 0;
  running->typed_ahead.assign(keys.begin(), keys.end());
  running->fast_forward = true;
  running->feed();
  page_wake();
  return 1;
}

// Called by the page's keydown handler, between the program's waits.
extern "C" EMSCRIPTEN_KEEPALIVE int velra_key(int key_code, int typed, int modifiers) {
  if (running == nullptr) return 0;
  return running->take_key(key_code, static_cast<char32_t>(typed), static_cast<unsigned>(modifiers))
             ? 1
             : 0;
}

namespace velra {

std::uint64_t FrontEnd::Impl::now_us() const {
  return static_cast<std::uint64_t>((emscripten_get_now() - start_ms) * 1000.0) + skipped_us;
}

void FrontEnd::Impl::feed() {
  while (!typed_ahead.empty() && !keys.full()) {
    (void)keys.push(typed_ahead.front());  // room was checked just before
    typed_ahead.pop_front();
  }
}

bool FrontEnd::Impl::press(const std::vector<KeyPress>& pressed) {
  bool any = false;
  for (const KeyPress& key : pressed) any = keys.push(key) || any;
  if (any) page_wake();
  return any;
}

void FrontEnd::Impl::report_reading() {
  browser::ScreenReading next = browser::read_screen(screen);
  if (reading_sent && next == reading) return;
  reading = std::move(next);
  reading_sent = true;
  std::string rows;
  for (const std::string& row : reading.rows) rows += row + "\n";
  rows.pop_back();
  page_screen(rows.c_str(), static_cast<int>(reading.place), reading.highlighted_row,
              reading.selected.c_str(), reading.key.c_str());
}

void FrontEnd::Impl::draw(BlinkPhase phase) {
  // A turn of a counter the picture does not show draws nothing: a late timer that skips a
  // cursor turn but catches the characters' one must not put the same picture twice.
  if (drawn && same_picture(screen, drawn_screen) &&
      screen.seen_phase(phase) == drawn_screen.seen_phase(drawn_phase)) {
    return;
  }
  pixel::render_snapshot(screen, phase, image);
  canvas_put_image(image.rgba.data(), image.width_px, image.height_px);
  drawn_screen = screen;
  drawn_phase = phase;
  drawn = true;
}

void FrontEnd::Impl::show(const VgaDisplay& display) {
  const std::uint64_t now = now_us();
  screen.take(display, now);
  draw(blink_phase_at(retraces_at(now)));
}

void FrontEnd::Impl::sleep(double ms) {
  page_sleep(ms);
}

bool FrontEnd::Impl::take_key(int key_code, char32_t typed, unsigned modifiers) {
  const auto key = browser::key_of_key_down(key_code, typed, modifiers);
  if (!key) return false;
  if (key->kind == KeyInputKind::ctrl_break) {
    keys.press_break();
  } else {
    (void)keys.push(key->key);  // a 16th key waiting is dropped, as on the PC
  }
  page_wake();
  return true;
}

std::uint64_t FrontEnd::now_us() {
  return impl_->now_us();
}

void FrontEnd::wait_until_us(std::uint64_t deadline_us, const VgaDisplay& display) {
  if (impl_->fast_forward) {
    // Nothing is shown on the way: the screen the link leads to is drawn when it waits.
    const std::uint64_t now = impl_->now_us();
    if (deadline_us > now) impl_->skipped_us += deadline_us - now;
    return;
  }
  impl_->show(display);
  for (std::uint64_t now = impl_->now_us(); now < deadline_us && !impl_->keys.break_pressed();
       now = impl_->now_us()) {
    // A blinking screen (or cursor) goes on blinking through a long delay, as the adapter's
    // does.
    const std::uint64_t wake_us = impl_->screen.changes_with_time()
                                      ? std::min(deadline_us, impl_->screen.next_change_us(now))
                                      : deadline_us;
    impl_->sleep(static_cast<double>(wake_us - now) / 1000.0);
    impl_->draw(blink_phase_at(retraces_at(impl_->now_us())));
  }
}

KeyPress FrontEnd::read_key(const VgaDisplay& display) {
  impl_->screen.take(display, impl_->now_us());
  impl_->feed();
  if (impl_->keys.empty()) impl_->fast_forward = false;
  if (impl_->keys.empty() && !impl_->keys.break_pressed()) impl_->report_reading();
  while (impl_->keys.empty() && !impl_->keys.break_pressed()) {
    const std::uint64_t now = impl_->now_us();
    impl_->draw(blink_phase_at(retraces_at(now)));
    impl_->waiting = true;
    if (!impl_->screen.changes_with_time()) {
      impl_->sleep(-1);
    } else {
      // Wake for the next turn of the blink or the cursor.
      const std::uint64_t turn_us = impl_->screen.next_change_us(now);
      impl_->sleep(static_cast<double>(turn_us - std::min(turn_us, impl_->now_us())) / 1000.0);
    }
    impl_->waiting = false;
  }
  if (impl_->keys.empty()) return key_press::ctrl_break;
  return impl_->keys.pop();
}

void FrontEnd::poll_keys(const VgaDisplay&) {
  // Keys reach the program only while it waits: yielding here would cost a timer turn of the
  // page (4 ms or more) for every call of a scan.
}

bool FrontEnd::break_requested() {
  return impl_->keys.break_pressed();
}

void FrontEnd::discard_keys() {
  impl_->keys.discard();
}

void FrontEnd::beep() {
  if (!impl_->beep_pacer.allow(impl_->now_us())) return;
  page_beep(speaker::beep_frequency_hz, static_cast<double>(speaker::beep_length_us) / 1e6,
            speaker::beep_volume);
}

TimeOfDay FrontEnd::time_of_day() {
  return local_time_of_day();
}

void FrontEnd::end_program(int exit_code, const VgaDisplay& display, std::string_view message) {
  impl_->screen.take(display, impl_->now_us());
  pixel::write_teletype_at_cursor(impl_->screen, message);
  impl_->drawn = false;
  impl_->draw(blink_phase_at(retraces_at(impl_->now_us())));
  const std::string text(message);
  if (!text.empty()) std::fprintf(stderr, "%s\n", text.c_str());
  running = nullptr;
  impl_->fast_forward = false;
  impl_->report_reading();
  std::fflush(nullptr);
  page_program_ended(exit_code, text.c_str());
  // The last screen (its cursor under the credits) goes on blinking for as long as the page
  // shows it.
  while (impl_->screen.changes_with_time() && page_keeps_instance()) {
    const std::uint64_t turn_us = impl_->screen.next_change_us(impl_->now_us());
    impl_->sleep(static_cast<double>(turn_us - std::min(turn_us, impl_->now_us())) / 1000.0);
    impl_->draw(blink_phase_at(retraces_at(impl_->now_us())));
  }
  page_stop();
  __builtin_unreachable();
}

namespace browser {

void start_front_end(FrontEnd::Impl& impl) {
  impl.start_ms = emscripten_get_now();
  const auto keys = keys_to_open_at_start(page_start_entry());
  impl.typed_ahead.assign(keys.begin(), keys.end());
  impl.fast_forward = !keys.empty();
  running = &impl;
}

}  // namespace browser

}  // namespace velra
