// SPDX-License-Identifier: GPL-2.0-or-later
// velra-window's cost while nothing happens: the process's CPU time over a few seconds of the
// program waiting for a key, with a still screen and with one blinking cell (which repaints
// 70/16 times a second), on the display at hand (run it under X11 or Xvfb; without one it
// says so). Goal: a still screen costs next to nothing, as the window sleeps until an event.
#include <SDL.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include "host/window/window_session.h"
#include "machine/console.h"

namespace {

bool with_blink = false;

void wait_for_keys(velra::FrontEnd& front_end) {
  static std::unique_ptr<velra::VgaDisplay> display;
  display = std::make_unique<velra::VgaDisplay>();
  velra::Console console(*display, front_end);
  console.set_text_color(with_blink ? 0x8f : 0x0f);
  console.write_text("waiting for a key");
  for (;;) console.read_key();
}

double cpu_seconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](timeval t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The share of one core the process used over `seconds` of idling, after a settling second.
double idle_share(bool blink, double seconds) {
  with_blink = blink;
  double share = 0;
  std::thread timer([&] {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double cpu0 = cpu_seconds();
    const auto wall0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    share = (cpu_seconds() - cpu0) / wall;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  });
  velra::window::run_with_window(wait_for_keys);
  timer.join();
  return share;
}

}  // namespace

int main() {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    std::printf("no display: run under X11, Wayland or Xvfb (xvfb-run)\n");
    return 1;
  }
  const double still = idle_share(false, 3);
  const double blinking = idle_share(true, 3);
  std::printf("idle CPU, still screen:         %.2f%% of a core (goal under 0.5%%)\n", still * 100);
  std::printf("idle CPU, one blinking cell:    %.2f%% of a core (4.4 repaints a second)\n",
              blinking * 100);
  std::printf("still / blinking:               %.2f\n", blinking > 0 ? still / blinking : 0.0);
  return 0;
}
