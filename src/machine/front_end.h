// SPDX-License-Identifier: GPL-2.0-or-later
// What a front end gives the program: the time, waiting, keys, showing the adapter, and the
// way out. Exactly one front end is linked: the terminal one into velra, the headless one into
// the tests. Each defines FrontEnd::Impl and these members; there is no virtual dispatch.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/random_generator.h"

namespace velra {

class VgaDisplay;

// One key as the keyboard firmware gives it: a character code, or 0 and a scan code.
struct KeyPress {
  std::uint8_t code = 0;
  std::uint8_t scan = 0;
  bool operator==(const KeyPress&) const = default;
};

class FrontEnd {
 public:
  struct Impl;
  explicit FrontEnd(Impl& impl) noexcept : impl_(&impl) {}

  // Microseconds since the program started (virtual in the headless front end).
  std::uint64_t now_us();
  // Shows the display, then waits until now_us() reaches deadline_us. Keys typed meanwhile
  // go into the keyboard buffer (KeyBuffer: 15 at most, more are lost); a Ctrl-Break ends the
  // wait early.
  void wait_until_us(std::uint64_t deadline_us, const VgaDisplay& display);
  // Shows the display, then waits for a key. After a Ctrl-Break it returns at once with
  // whatever it has; the caller checks break_requested().
  KeyPress read_key(const VgaDisplay& display);
  // Takes the keys typed meanwhile without waiting or showing anything, for long work
  // between waits such as a file scan; a Ctrl-Break raises break_requested().
  void poll_keys(const VgaDisplay& display);
  // Ctrl-Break was pressed since the last discard_keys().
  bool break_requested();
  // Drops every key in the buffer and the Ctrl-Break flag.
  void discard_keys();
  void beep();
  TimeOfDay time_of_day();
  // Ends the program with the exit code; the message, if any, is shown after the display is
  // given back. The display's last screen stays visible where the front end can show it.
  [[noreturn]] void end_program(int exit_code, const VgaDisplay& display, std::string_view message);

  Impl& impl() { return *impl_; }

 private:
  Impl* impl_;
};

}  // namespace velra
