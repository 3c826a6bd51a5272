// SPDX-License-Identifier: GPL-2.0-or-later
// The window's PC speaker: SDL's audio, opened at the first beep, with the beep's tone queued
// at each. Main thread only, as the rest of SDL here. Where there is no sound (no device, no
// sound server, an ssh session) it stays silent and says nothing.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace velra::window {

class WindowSpeaker {
 public:
  WindowSpeaker() = default;
  ~WindowSpeaker();
  WindowSpeaker(const WindowSpeaker&) = delete;
  WindowSpeaker& operator=(const WindowSpeaker&) = delete;

  // Queues one beep; never waits for the sound to play.
  void beep();

 private:
  enum class State { closed, open, silent };
  void open();

  State state_ = State::closed;
  SDL_AudioDeviceID device_ = 0;
  std::vector<std::int16_t> tone_;
};

}  // namespace velra::window
