// The window front end's shared state. The program runs on its own thread and only publishes
// screens and takes keys; the main thread owns SDL, the window and presenting. One mutex.
#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/front_end.h"
#include "platform/key_buffer.h"
#include "platform/pixel/pixel_renderer.h"
#include "platform/vga_display.h"

namespace velra {

namespace window {

// What the renderer needs of the adapter at one moment.
struct ShownScreen {
  std::uint8_t mode = video_mode::text_80x25;
  std::array<Cell, pixel::visible_cells> cells{};
  Dac dac{};
  bool blink_enabled = true;
  std::array<std::uint8_t, 64000> frame_buffer{};

  void take(const VgaDisplay& display);
  // True when some cell blinks, so the picture changes with the blink phase.
  bool blinks() const;
  void render(bool blink_on, pixel::PixelImage& image) const;
};

// Writes text the way the firmware's teletype output does at a visible cell: each character
// keeps the attribute under it, a line end goes to the next row, the screen scrolls at the
// bottom. For a run-time error's message, which DOS wrote after the program's last screen.
void write_teletype(ShownScreen& screen, int cursor_row, int cursor_column, std::string_view text);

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
  window::ShownScreen screen;
  bool screen_new = false;
  bool drawn = false;  // the program has shown a screen: the window opens
  bool wake_pending = false;
  bool ended = false;
  int exit_code = 0;
  std::string message;  // a run-time error's, shown in the window and on stderr
  std::string failure;  // an unexpected exception's, on stderr only
  // Main thread -> program thread.
  KeyBuffer keys;
  bool break_flag = false;
  bool closing = false;

  std::uint64_t now_us() const;
  // Publishes the display as the newest screen and wakes the main thread (lock held).
  void publish(const VgaDisplay& display);
  void wake_main();
  // Throws ProgramFinished once the window is closing (lock held).
  void check_closing() const;
};

}  // namespace velra
