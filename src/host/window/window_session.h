// SPDX-License-Identifier: GPL-2.0-or-later
// Runs the program in a window: SDL and the window on the main thread, the program on its
// own thread, so presenting at the display's vertical sync never holds the program's clock.
#pragma once

#include <string_view>

#include "host/pixel/pixel_renderer.h"
#include "machine/front_end.h"

namespace velra::window {

class SdlWindow;

// For tests: called on the main thread after every present, with the picture drawn.
struct SessionObserver {
  void (*after_present)(SdlWindow& window, const pixel::PixelImage& picture,
                        void* context) = nullptr;
  void* context = nullptr;
};

// Returns the exit code for main. Without a display: one line on stderr and 1, no window.
// The window opens with the program's first screen, or with a run-time error's message
// when the program ends with one before it drew anything; the message stays until a key or
// a close, and goes to stderr as well. `error_note`, if any, is a line of the caller's that
// follows a run-time error's message on stderr.
[[nodiscard]] int run_with_window(void (*program)(FrontEnd&),
                                  const SessionObserver* observer = nullptr,
                                  std::string_view error_note = {});

}  // namespace velra::window
