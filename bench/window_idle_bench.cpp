// SPDX-License-Identifier: GPL-2.0-or-later
// velra-window's cost in CPU time, the process's, over a few seconds: the program waiting for
// a key with a still screen and with one blinking cell (which repaints 70/16 times a second),
// and a full screen fading out and in without end (a new palette every retrace, 70 frames a
// second), on the display at hand (run it under X11 or Xvfb; without one it says so). The fade
// runs twice: on the renderer velra-window picks, and as the baseline on SDL's GL renderer
// (SDL_RENDER_DRIVER=opengl), which it used wherever GL could be had. Goals: a still screen
// costs next to nothing, as the window sleeps until an event; where GL is drawn on the CPU
// (Mesa's llvmpipe, as on a machine without a GPU), a fade costs a fraction of GL's.
#include <SDL.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "host/window/sdl_window.h"
#include "host/window/window_session.h"
#include "machine/console.h"

namespace {

enum class Scene { still, blinking, fading };
Scene scene = Scene::still;

void wait_for_keys(velra::Console& console) {
  console.set_text_color(scene == Scene::blinking ? 0x8f : 0x0f);
  console.write_text("waiting for a key");
  for (;;) console.read_key();
}

// Every cell busy, as the menu or an article is, and the 16 text colours dimmed one step a
// retrace down to black and back, as the palette fader does.
void fade_for_ever(velra::Console& console, velra::VgaDisplay& display) {
  display.set_blink(false);
  for (std::size_t i = 0; i < 2000; ++i) {
    display.cell(i) = velra::Cell{static_cast<std::uint8_t>(i % 254 + 1),
                                  static_cast<std::uint8_t>((i / 80) * 16 + i % 16)};
  }
  const velra::Dac full = display.dac();
  for (;;) {
    for (int level = 63; level >= -63; --level) {
      console.wait_retrace();
      const int down = level >= 0 ? 63 - level : 63 + level;
      for (int i = 0; i < 64; ++i) {
        const velra::DacEntry& e = full[static_cast<std::size_t>(i)];
        const auto dim = [down](std::uint8_t v) { return v > down ? v - down : 0; };
        display.write_dac(i, dim(e.r6), dim(e.g6), dim(e.b6));
      }
    }
  }
}

void run_scene(velra::FrontEnd& front_end) {
  static std::unique_ptr<velra::VgaDisplay> display;
  display = std::make_unique<velra::VgaDisplay>();
  velra::Console console(*display, front_end);
  if (scene == Scene::fading) fade_for_ever(console, *display);
  wait_for_keys(console);
}

double cpu_seconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](timeval t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Measured {
  double share = 0;      // of one core
  int presents = 0;      // frames shown while measuring
  std::string drawn_by;  // the window's renderer
};

struct Observed {
  std::atomic<bool> measuring = false;
  std::atomic<int> presents = 0;
  std::string drawn_by;
};

void count_present(velra::window::SdlWindow& window, const velra::pixel::PixelImage&,
                   void* context) {
  auto& observed = *static_cast<Observed*>(context);
  if (observed.drawn_by.empty()) observed.drawn_by = window.renderer_description();
  if (observed.measuring) ++observed.presents;
}

// The CPU the process used a second over `seconds` of the scene, after a settling second.
Measured measure(Scene shown, double seconds) {
  scene = shown;
  Measured measured;
  Observed observed;
  std::thread timer([&] {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    observed.measuring = true;
    const double cpu0 = cpu_seconds();
    const auto wall0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    measured.share = (cpu_seconds() - cpu0) / wall;
    observed.measuring = false;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  });
  const velra::window::SessionObserver observer{count_present, &observed};
  const int exit_code = velra::window::run_with_window(run_scene, &observer);
  timer.join();
  // Figures from a window that could not run measure nothing: say so beside them.
  if (exit_code != 0)
    std::fprintf(stderr, "window_idle_bench: the window ended with %d\n", exit_code);
  measured.presents = observed.presents;
  measured.drawn_by = observed.drawn_by;
  return measured;
}

}  // namespace

int main() {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    std::printf("no display: run under X11, Wayland or Xvfb (xvfb-run)\n");
    return 1;
  }
  if (std::getenv("SDL_RENDER_DRIVER")) {
    std::printf("SDL_RENDER_DRIVER is set: unset it, so that velra-window picks its renderer\n");
    return 1;
  }
  constexpr double seconds = 3;
  const Measured still = measure(Scene::still, seconds);
  const Measured blinking = measure(Scene::blinking, seconds);
  const Measured fading = measure(Scene::fading, seconds);
  setenv("SDL_RENDER_DRIVER", "opengl", 1);
  const Measured fading_gl = measure(Scene::fading, seconds);
  unsetenv("SDL_RENDER_DRIVER");

  std::printf("renderer velra-window picks:    %s\n", still.drawn_by.c_str());
  std::printf("idle CPU, still screen:         %.2f%% of a core (goal under 0.5%%)\n",
              still.share * 100);
  std::printf("idle CPU, one blinking cell:    %.2f%% of a core (4.4 repaints a second)\n",
              blinking.share * 100);
  std::printf("still / blinking:               %.2f\n",
              blinking.share > 0 ? still.share / blinking.share : 0.0);
  const auto fade_line = [seconds](const char* what, const Measured& m) {
    std::printf("fade, %-25s %.3f s of CPU a second, %.0f frames a second (%s)\n", what, m.share,
                m.presents / seconds, m.drawn_by.c_str());
  };
  fade_line("as velra-window draws:", fading);
  fade_line("baseline on SDL's GL:", fading_gl);
  std::printf("fade CPU, picked / GL:          %.2f\n",
              fading_gl.share > 0 ? fading.share / fading_gl.share : 0.0);
  return 0;
}
