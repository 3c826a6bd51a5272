// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/window/window_speaker.h"

#include <dlfcn.h>

#include "machine/speaker_tone.h"

namespace velra::window {

namespace {

constexpr int sample_rate_hz = 48'000;
// About 20 ms a buffer: the beep sounds with the character that rang it.
constexpr Uint16 buffer_samples = 1024;

void ignore_alsa_error(const char*, int, const char*, int, const char*, ...) {}

// ALSA prints its own configuration errors on stderr when a machine has no sound card, and
// SDL tries it when no sound server answers; a window without sound says nothing. SDL uses
// the same loaded library, so the handler set here is the one ALSA calls for it.
void quiet_alsa() {
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!alsa) return;
  using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetErrorHandler = int (*)(ErrorHandler);
  const auto set_handler =
      reinterpret_cast<SetErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (set_handler) set_handler(ignore_alsa_error);
  // Left loaded: unloading would forget the handler.
}

}  // namespace

WindowSpeaker::~WindowSpeaker() {
  if (state_ != State::open) return;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void WindowSpeaker::open() {
  // Tried once: a machine without sound stays without it, and asking again at every beep
  // would only cost time.
  state_ = State::silent;
  quiet_alsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  SDL_AudioSpec wanted{};
  wanted.freq = sample_rate_hz;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = buffer_samples;
  // Queued rather than called back: SDL converts to what the device takes.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  if (device_ == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  tone_ = speaker::beep_samples(sample_rate_hz);
  SDL_PauseAudioDevice(device_, 0);
  state_ = State::open;
}

void WindowSpeaker::beep() {
  if (state_ == State::closed) open();
  if (state_ != State::open) return;
  const auto tone_bytes = static_cast<Uint32>(tone_.size() * sizeof(std::int16_t));
  // The front end lets one beep through a tone's length; should the device fall behind,
  // a beep still waiting is enough.
  if (SDL_GetQueuedAudioSize(device_) > tone_bytes / 2) return;
  SDL_QueueAudio(device_, tone_.data(), tone_bytes);
}

}  // namespace velra::window
