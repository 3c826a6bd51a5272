// SPDX-License-Identifier: GPL-2.0-or-later
// Terminal input bytes to DOS keys: a pure state machine fed bytes, with an explicit timeout()
// that settles a lone Esc. It never reads; the front end polls the tty and feeds what came.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "machine/front_end.h"

namespace velra::terminal {

enum class KeyEventKind {
  key,         // a DOS key
  ctrl_break,  // Ctrl-C (ISIG is off, so it arrives as a byte)
  suspend,     // Ctrl-Z
  force_quit,  // Ctrl-\: the way out that always works
  repaint,     // Ctrl-L: the terminal's own screen is redrawn whole; the program never sees it
};

struct KeyEvent {
  KeyEventKind kind = KeyEventKind::key;
  KeyPress key;
  bool operator==(const KeyEvent&) const = default;
};

// What the terminal says back to our own queries. These never become keys.
enum class TerminalAnswer {
  status_ok,       // device status report: CSI 0 n, sent once all output before the query is done
  palette_colour,  // OSC 4 ; n ; rgb:... : the terminal has a palette that can be set
};

class KeyDecoder {
 public:
  // Longest escape sequence kept; anything longer is garbage and dropped.
  static constexpr std::size_t max_sequence_bytes = 64;

  void feed(std::string_view bytes);
  // Nothing more came within the Esc wait: what is held is settled (a lone Esc is Esc).
  void timeout();
  // Bytes are held that may still be the start of a sequence; call timeout() if no more come.
  bool waiting() const { return !held_.empty() || in_string_ || overlong_ != Overlong::none; }
  std::optional<KeyEvent> next();
  // The terminal's answers, in the order they came, kept apart from the keys.
  std::optional<TerminalAnswer> next_answer();

 private:
  // Decodes what is complete in held_; stops when only an unfinished start is left.
  void decode();
  // Returns the bytes used, 0 when the sequence is not complete yet.
  std::size_t decode_escape(std::string_view bytes);
  // Swallows one byte of an overlong sequence's rest; false when the byte is not part of it.
  bool swallow_overlong(std::uint8_t byte);
  std::size_t decode_utf8(std::string_view bytes);
  void decode_control_or_text(std::uint8_t byte);
  void emit(KeyPress key, KeyEventKind kind = KeyEventKind::key);
  // A complete CSI sequence that is an answer to a query: taken as such, true; else false.
  bool take_csi_answer(std::string_view parameters, char final);
  // A reply string has ended: an answer if it is one to our own query, else dropped.
  void take_string_answer();

  std::string held_;
  bool in_string_ = false;  // inside an OSC/DCS/APC reply, swallowed up to its end
  // A reply string's kind (the byte after ESC) and its first bytes, enough to tell which
  // query it answers.
  char string_kind_ = 0;
  std::array<char, 8> string_start_{};
  std::size_t string_length_ = 0;
  // The rest of a sequence cut off at max_sequence_bytes, swallowed to its final byte.
  enum class Overlong { none, csi_parameters, csi_intermediates, ss3 } overlong_ = Overlong::none;
  std::deque<KeyEvent> events_;
  std::deque<TerminalAnswer> answers_;
};

}  // namespace velra::terminal
