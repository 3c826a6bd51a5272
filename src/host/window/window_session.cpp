// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/window/window_session.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "host/out_of_memory.h"
#include "host/window/sdl_window.h"
#include "host/window/system_allocations.h"
#include "host/window/window_front_end.h"
#include "host/window/window_keys.h"
#include "host/window/window_speaker.h"
#include "host/window/window_wheel.h"
#include "machine/adapter_timing.h"
#include "machine/console.h"

namespace velra::window {

namespace {

// Milliseconds until the picture turns (a blink or the cursor), rounded up so the wake is
// never early.
int ms_to_next_turn(const AdapterSnapshot& shown, std::uint64_t now_us) {
  return static_cast<int>((shown.next_change_us(now_us) - now_us + 999) / 1000);
}

bool is_modifier_only(SDL_Scancode scancode) {
  return (scancode >= SDL_SCANCODE_LCTRL && scancode <= SDL_SCANCODE_RGUI) ||
         scancode == SDL_SCANCODE_NUMLOCKCLEAR || scancode == SDL_SCANCODE_CAPSLOCK ||
         scancode == SDL_SCANCODE_SCROLLLOCK || scancode == SDL_SCANCODE_MODE;
}

class Session {
 public:
  Session(FrontEnd::Impl& impl, const SessionObserver* observer)
      : impl_(impl), observer_(observer) {}

  // The main loop: returns the exit code once the program and the window are done.
  int run();

 private:
  void handle(const SDL_Event& event);
  void give_key(KeyPress key);
  // Takes what the program thread left; true when there is something new to show.
  bool take_state();
  bool present();

  FrontEnd::Impl& impl_;
  const SessionObserver* observer_;
  std::unique_ptr<SdlWindow> window_;
  WindowSpeaker speaker_;
  bool beep_due_ = false;
  pixel::PixelImage image_;
  AdapterSnapshot shown_;
  bool have_screen_ = false;
  bool shown_changes_ = false;  // blinking characters or the cursor: it changes with time
  BlinkPhase shown_phase_;
  bool redraw_ = false;
  // After the exit show or a run-time error: the last screen stays until a key or a close.
  bool keeping_ = false;
  bool done_ = false;
  int exit_code_ = 0;
};

void Session::give_key(KeyPress key) {
  std::lock_guard lock(impl_.mutex);
  // Lost when 15 keys already wait, as on the PC.
  if (!impl_.keys.push(key)) return;
  impl_.changed.notify_all();
}

void Session::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      // Closing the window ends the program at once; after its end, with its own code.
      if (!keeping_) exit_code_ = 0;
      done_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        if (!keeping_) exit_code_ = 0;
        done_ = true;
      } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                 event.window.event == SDL_WINDOWEVENT_EXPOSED) {
        redraw_ = true;
      }
      break;
    case SDL_KEYDOWN: {
      const SDL_Keysym& keysym = event.key.keysym;
      if (toggles_full_screen(keysym.scancode, keysym.mod)) {
        if (window_) window_->toggle_full_screen();
        break;
      }
      if (keeping_) {
        if (!is_modifier_only(keysym.scancode)) done_ = true;
        break;
      }
      const auto key = key_of_key_down(keysym.scancode, keysym.mod);
      if (!key) break;
      if (key->kind == KeyInputKind::ctrl_break) {
        std::lock_guard lock(impl_.mutex);
        impl_.keys.press_break();
        impl_.changed.notify_all();
      } else {
        give_key(key->key);
      }
      break;
    }
    case SDL_TEXTINPUT:
      if (keeping_) break;
      for (const KeyPress key : keys_of_text(event.text.text, SDL_GetModState())) give_key(key);
      break;
    case SDL_MOUSEWHEEL: {
      // Not a key: the kept last screen waits for a real one.
      if (keeping_) break;
      const WheelKeys wheel =
          keys_of_wheel(event.wheel.y, event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED);
      for (int i = 0; i < wheel.count; ++i) give_key(wheel.key);
      break;
    }
    default:
      break;
  }
}

bool Session::take_state() {
  std::lock_guard lock(impl_.mutex);
  impl_.wake_pending = false;
  beep_due_ = impl_.beep_due;
  impl_.beep_due = false;
  bool fresh = false;
  if (impl_.screen_new) {
    shown_ = impl_.screen;
    shown_changes_ = shown_.changes_with_time();
    impl_.screen_new = false;
    have_screen_ = true;
    fresh = true;
  }
  if (impl_.ended && !keeping_ && !done_) {
    exit_code_ = impl_.exit_code;
    if (!impl_.failure.empty()) std::fprintf(stderr, "%s\n", impl_.failure.c_str());
    if (!impl_.message.empty()) std::fprintf(stderr, "%s\n", impl_.message.c_str());
    if (!impl_.message.empty() && !impl_.error_note.empty()) {
      std::fprintf(stderr, "%.*s\n", static_cast<int>(impl_.error_note.size()),
                   impl_.error_note.data());
    }
    // The exit show's screen and a run-time error's message stay for the reader: an error
    // before anything was drawn (no pack here) opens the window for it, on the screen DOS
    // wrote it on, as a user launching from a desktop has no terminal to read it in; not
    // on SDL's dummy video, which shows nothing and takes no key. A Ctrl-Break or a failure
    // ends at once.
    const char* video = SDL_GetCurrentVideoDriver();
    const bool video_shows = !video || std::string_view(video) != "dummy";
    const bool shows_end = impl_.drawn ? impl_.exit_code == 0 || !impl_.message.empty()
                                       : !impl_.message.empty() && video_shows;
    if (impl_.failure.empty() && shows_end) {
      keeping_ = true;
    } else {
      done_ = true;
    }
  }
  return fresh;
}

bool Session::present() {
  if (!window_) {
    std::string error;
    window_ = SdlWindow::open("velra", error);
    if (!window_) {
      std::fprintf(stderr, "velra-window: cannot open a window: %s\n", error.c_str());
      // A run-time error already on stderr keeps its number.
      if (!keeping_) exit_code_ = 1;
      done_ = true;
      return false;
    }
    SDL_StartTextInput();
  }
  shown_phase_ = blink_phase_at(retraces_at(impl_.now_us()));
  pixel::render_snapshot(shown_, shown_phase_, image_);
  window_->show(image_);
  if (observer_ && observer_->after_present) {
    observer_->after_present(*window_, image_, observer_->context);
  }
  return true;
}

int Session::run() {
  while (!done_) {
    const bool blinking = have_screen_ && shown_changes_;
    SDL_Event event;
    // No busy waiting: asleep until an event, the program's wake, or the blink's turn.
    int got = blinking ? SDL_WaitEventTimeout(&event, ms_to_next_turn(shown_, impl_.now_us()))
                       : SDL_WaitEvent(&event);
    while (got) {
      handle(event);
      got = SDL_PollEvent(&event);
    }
    if (done_) break;
    const bool fresh = take_state();
    if (done_) break;
    if (beep_due_) speaker_.beep();
    const bool blink_turned =
        blinking && shown_.seen_phase(blink_phase_at(retraces_at(impl_.now_us()))) !=
                        shown_.seen_phase(shown_phase_);
    if (have_screen_ && (fresh || blink_turned || !window_)) {
      present();
    } else if (redraw_ && window_) {
      window_->redraw();
      if (observer_ && observer_->after_present) {
        observer_->after_present(*window_, image_, observer_->context);
      }
    }
    redraw_ = false;
  }
  return exit_code_;
}

}  // namespace

int run_with_window(void (*program)(FrontEnd&), const SessionObserver* observer,
                    std::string_view error_note) {
  // SDL's own SIGINT handler would turn a Ctrl-C in the launching terminal into a close.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // A desktop's display only, unless SDL_VIDEODRIVER names another: without one SDL would
  // settle for its offscreen driver and the program would run unseen, or take over the
  // machine's console through KMS from an ssh session.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, std::getenv("WAYLAND_DISPLAY") ? "x11,wayland" : "x11");
  // The main thread is SDL's; the program's own thread is checked for leaks as ever.
  [[maybe_unused]] SystemAllocations guard;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fputs(
        "velra-window: no display to open a window on (no X11 or Wayland); in a terminal, "
        "run velra\n",
        stderr);
    return 1;
  }
  // Out of memory ends with run-time error 203 as in velra; a window needs nothing put back.
  stop_on_out_of_memory(nullptr);
  FrontEnd::Impl impl;
  impl.error_note = error_note;
  impl.wake_event = SDL_RegisterEvents(1);
  FrontEnd front_end(impl);

  std::thread runner([&] {
    std::optional<int> finished;
    std::string failure;
    try {
      program(front_end);
    } catch (const ProgramFinished& end) {
      finished = end.exit_code;
    } catch (const std::exception& error) {
      failure = std::string("velra-window: ") + error.what();
    }
    std::lock_guard lock(impl.mutex);
    if (!impl.ended) {
      impl.ended = true;
      impl.exit_code = failure.empty() ? finished.value_or(0) : 1;
      impl.failure = failure;
    }
    impl.wake_pending = false;
    impl.wake_main();
  });

  int exit_code = 0;
  {
    Session session(impl, observer);
    exit_code = session.run();
    // However the loop ended, the program thread leaves at its next wait.
    {
      std::lock_guard lock(impl.mutex);
      impl.closing = true;
      impl.changed.notify_all();
    }
    runner.join();
  }
  SDL_Quit();
  return exit_code;
}

}  // namespace velra::window
