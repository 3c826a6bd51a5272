// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal front end: its state grouped by concern (the tty, output and pacing, input,
// queries, job control) and what acts on it. Only the terminal session and the FrontEnd
// members use it.
#pragma once

#include <termios.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "host/terminal/codec/frame_encoder.h"
#include "host/terminal/codec/frame_pacer.h"
#include "host/terminal/codec/key_decoder.h"
#include "host/terminal/codec/terminal_screen.h"
#include "host/terminal/codec/terminal_strings.h"
#include "host/terminal/tty/terminal_session.h"
#include "machine/front_end.h"
#include "machine/key_buffer.h"
#include "machine/speaker_tone.h"

namespace velra {

// A struct, as FrontEnd declares it, with its state kept private below.
struct FrontEnd::Impl {
 public:
  std::uint64_t now_us() const;
  // Waits for a key, showing frames meanwhile; Ctrl-Break when woken by one.
  KeyPress read_key(const VgaDisplay& display);
  bool break_pressed() const;
  void discard_keys();
  // BEL, paced so that a run of them does not ring on.
  void beep();
  void read_size();
  // Sends the newest screen if the terminal is ready for it, else leaves it to a later call.
  void present(const VgaDisplay& display);
  // Writes what the tty takes now without blocking.
  void flush_output();
  // Drops frame bytes not yet written: what the terminal shows becomes unknown.
  void drop_output();
  [[nodiscard]] bool kernel_queue_empty() const;
  // Tells the restore path what the terminal still owes and where the decoder stands.
  void publish_answers_owed();
  // Waits for input, signals and frame times until the deadline (or a key when for_key).
  void pump(const VgaDisplay& display, std::uint64_t deadline_us, bool for_key);
  void handle_wakes(const VgaDisplay& display);
  // What one read of the tty gave: bytes, now in the decoder; nothing (interrupted, or taken
  // already); or the end of input, an error: the tty has gone. Each caller decides what that
  // means for it.
  enum class InputRead { fed, nothing, gone };
  // The one reader of the tty's input: reads what it holds into the decoder, once, without
  // acting on it.
  [[nodiscard]] InputRead read_input();
  void take_events(const VgaDisplay& display);
  // The terminal's answers to our queries, each tied to its question in the ledger: the frame's
  // lets the next frame go, a colour answer brings palette mode.
  void take_answers();
  // Reads what has been typed without waiting and acts on it (poll_keys).
  void take_input_now(const VgaDisplay& display);
  // Asks whether the terminal keeps a palette that OSC 4 sets: a colour query and a status
  // query after it, waited for a short time. True when the colour answer came (palette mode
  // is then on).
  [[nodiscard]] bool probe_palette();
  // From the next frame on: text in the terminal's palette, which every way out resets.
  void enter_palette_mode();
  // Reads the probe's answers until its status question is settled or the deadline; keys
  // stay queued.
  void await_probe_answer(std::uint32_t status, std::uint64_t deadline);
  void suspend();
  // Raw mode and the alternate screen again after a stop; the next frame repaints all.
  void take_back();
  // Writes all, waiting as long as it takes: only for the fixed strings and the last screen.
  void write_out(std::string_view bytes);
  // Gives the terminal back and exits; `typed` is echoed to the terminal (the "^C" of a break),
  // `message` goes to the error output.
  [[noreturn]] void finish(int exit_code, const VgaDisplay& display, std::string_view message,
                           std::string_view typed);

 private:
  // The session sets the front end up: the tty, the strings for this terminal, the probe.
  friend int run_with_terminal(void (*program)(FrontEnd&), std::string_view error_note);

  // The tty and the ways it is reached.
  struct Tty {
    int input_fd = 0;
    int output_fd = 1;
    // The same tty opened again without blocking: frames never hold the program up, and the
    // shell's own descriptor is left blocking. output_fd where that open failed.
    int frame_fd = 1;
    int wake_read_fd = -1;
    int wake_write_fd = -1;
    termios raw{};
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  } tty;

  // Output and pacing: what the terminal is sent and shows, and when the next frame may go.
  struct Screen {
    terminal::EncoderOptions encoder;
    terminal::TerminalFeatures features;
    std::string enter;
    std::string leave;
    std::string_view error_note;  // the caller's line after a run-time error's message
    int columns = 80;
    int rows = 25;
    // What the terminal shows, the frame being built, and the strings it is encoded in: all
    // obtained at start-up, so a frame allocates nothing.
    terminal::TermScreen shown;
    terminal::TermScreen next;
    terminal::FrameBuffers frame;
    bool shown_valid = false;  // false: the terminal's content is unknown, repaint all
    terminal::Pen pen;
    // Palette mode (the terminal answered the colour query): text in the 16 indexed colours,
    // set from the DAC; `palette` is what the terminal's entries hold.
    bool palette_mode = false;
    terminal::TerminalPalette palette;
    bool screen_entered = false;
    std::uint64_t last_present_us = 0;  // when the last frame with any change went out
    bool presented = false;
    // The display may differ from what went to the terminal; cleared once a frame carries it.
    bool screen_stale = true;
    bool shown_blinks = false;      // blinking characters in the last screen composed
    bool shown_blink_phase = true;  // the phase that screen was composed in
    terminal::FramePacer pacer;
    std::string output;  // frame bytes not yet taken by the tty, from output_done on
    std::size_t output_done = 0;
    speaker::BeepPacer beeps;
  } screen;

  // Input: the decoder, the keys it gave, the Esc wait and the always-working way out.
  struct Input {
    terminal::KeyDecoder decoder;
    std::uint64_t escape_deadline_us = 0;
    KeyBuffer keys;
    // The last three Ctrl-C presses, oldest first, for the way out that always works.
    std::array<std::uint64_t, 3> ctrl_c_us{};
    std::size_t ctrl_c_presses = 0;
  } input;

  // What was asked of the terminal and what it still owes.
  struct Queries {
    terminal::AskedQueries asked;
  } queries;

  // Job control: stopped and continued, in the foreground or not.
  struct JobControl {
    bool in_background = false;  // continued with bg: hands off the tty until fg
  } job;
};

}  // namespace velra
