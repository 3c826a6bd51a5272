// SPDX-License-Identifier: GPL-2.0-or-later
// The browser front end's state. The program runs on the page's one thread; its waits
// (read_key, delay_ms, wait_retrace) yield to the page through ASYNCIFY, and the page's key
// handler calls in between them to fill the keyboard buffer and wake the wait.
#pragma once

#include <cstdint>

#include "host/pixel/pixel_renderer.h"
#include "host/pixel/teletype_message.h"
#include "machine/adapter_snapshot.h"
#include "machine/front_end.h"
#include "machine/key_buffer.h"
#include "machine/speaker_tone.h"
#include "machine/vga_display.h"

namespace velra {

struct FrontEnd::Impl {
  double start_ms = 0;  // the page's clock when the program started
  KeyBuffer keys;
  speaker::BeepPacer beep_pacer;

  // The picture last put on the canvas, so an unchanged screen is not drawn again.
  AdapterSnapshot screen;
  AdapterSnapshot drawn_screen;
  bool drawn = false;
  BlinkPhase drawn_phase;
  pixel::PixelImage image;

  std::uint64_t now_us() const;
  // Puts the display on the canvas in the blink phase of the current retrace.
  void show(const VgaDisplay& display);
  void draw(BlinkPhase phase);
  // Gives the page `ms` milliseconds (or until a key, when negative: until a key only).
  void sleep(double ms);
  // A key from the page; false when the program has no use for it.
  bool take_key(int key_code, char32_t typed, unsigned modifiers);
};

}  // namespace velra
