// SPDX-License-Identifier: GPL-2.0-or-later
// The window front end's shared state. The program runs on its own thread and only publishes
// screens and takes keys; the main thread owns SDL, the window and presenting. One mutex.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "host/pixel/teletype_message.h"
#include "machine/adapter_snapshot.h"
#include "machine/front_end.h"
#include "machine/key_buffer.h"
#include "machine/speaker_tone.h"
#include "machine/vga_display.h"

namespace velra {

namespace window {

using pixel::write_teletype;

// Thrown out of the program's waits to end its thread: the program asked to end, or the
// window was closed.
struct ProgramFinished {
  int exit_code = 0;
};

}  // namespace window

struct FrontEnd::Impl {
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  std::uint32_t wake_event = 0;  // SDL user event that wakes the main thread

  std::mutex mutex;
  std::condition_variable changed;
  // Program thread -> main thread.
  AdapterSnapshot screen;
  bool screen_new = false;
  bool drawn = false;  // the program has shown a screen: the window opens
  bool wake_pending = false;
  bool ended = false;
  int exit_code = 0;
  std::string message;          // a run-time error's, shown in the window and on stderr
  std::string failure;          // an unexpected exception's, on stderr only
  std::string_view error_note;  // the caller's line after a run-time error's message
  bool beep_due = false;        // the main thread sounds it
  speaker::BeepPacer beep_pacer;
  // Main thread -> program thread.
  KeyBuffer keys;
  bool closing = false;

  std::uint64_t now_us() const;
  // Publishes the display as the newest screen and wakes the main thread (lock held).
  void publish(const VgaDisplay& display);
  void wake_main();
  // Throws ProgramFinished once the window is closing (lock held).
  void check_closing() const;
};

}  // namespace velra
