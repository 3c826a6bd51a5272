// SPDX-License-Identifier: GPL-2.0-or-later
// The front end for tests: a virtual clock that only moves when the program waits, keys from a
// script, and a record of every frame shown. Ending the program throws ProgramEnded.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "machine/adapter_snapshot.h"
#include "machine/console.h"
#include "machine/front_end.h"
#include "machine/key_buffer.h"
#include "machine/vga_display.h"

namespace velra {

// What the program showed at one wait: the adapter's shown state at that moment.
using Frame = AdapterSnapshot;

// Thrown by end_program, so a test sees the exit code and the message.
struct ProgramEnded {
  int exit_code = 0;
  std::string message;
};

// Thrown when the program waits for a key and the script has none left: a test that forgot
// to end the program must fail, not hang.
struct KeyScriptExhausted {};

// A key the script delivers; Ctrl-Break is a flag that the key raises when it arrives.
struct ScriptedKey {
  KeyPress key;
  bool ctrl_break = false;
  // Arrives only once the clock has reached this time, so keys can be typed mid-effect.
  std::uint64_t at_us = 0;
  // A scripted typist waits while the keyboard buffer is full; a burst key (a held key's
  // repeats, a paste) comes at its time regardless and is lost when the buffer is full.
  // A Ctrl-Break always comes at its time.
  bool burst = false;
};

struct FrontEnd::Impl {
  std::uint64_t clock_us = 0;
  std::deque<ScriptedKey> script;
  KeyBuffer typed;  // keys that have arrived and wait to be read, and Ctrl-Break
  std::vector<Frame> frames;
  std::vector<std::size_t> key_wait_frames;  // the frame shown at each wait for a key
  bool record_frames = true;
  TimeOfDay time_of_day{};
  int beeps = 0;
  std::uint64_t waits = 0;
  // Virtual time each poll_keys (each file call) costs: 0, unless a test models a slow disk.
  std::uint64_t poll_cost_us = 0;

  void arrive_due_keys();
  // When the next scripted key can arrive while the program does not read: none when the
  // script is empty or only keys held back by a full buffer are left.
  std::optional<std::uint64_t> next_arrival_us() const;
  void show(const VgaDisplay& display);
};

// The headless front end's state with a typist at its keyboard: the one way a scripted run (a
// machine of its own or the whole program) queues keys.
struct ScriptedKeyboard {
  FrontEnd::Impl impl;

  // Queue keys: plain characters as themselves, two-part keys as {0, scan}.
  void type(std::uint8_t code, std::uint8_t scan = 0, std::uint64_t at_us = 0);
  void type_scan(std::uint8_t scan, std::uint64_t at_us = 0) { type(0, scan, at_us); }
  void type_text(std::string_view text);
  // `count` repeats of a key at one instant, as a held key or a paste gives them.
  void type_burst(KeyPress key, int count, std::uint64_t at_us);
  void press_ctrl_break(std::uint64_t at_us = 0);
};

// A fresh adapter, console and headless front end, the way each test wants them.
struct HeadlessMachine : ScriptedKeyboard {
  FrontEnd front_end{impl};
  VgaDisplay display;
  Console console{display, front_end};

  const Frame& last_frame() const { return impl.frames.back(); }
};

}  // namespace velra
