// SPDX-License-Identifier: GPL-2.0-or-later
// Terminal input bytes to DOS keys: the escape grammar cuts the bytes into sequences, and each
// sequence is an answer to one of our queries (terminal_queries.h) or a key. Pure, fed bytes,
// with an explicit timeout() that settles a lone Esc. It never reads; the front end polls the
// tty and feeds what came.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

#include "host/terminal/codec/escape_grammar.h"
#include "host/terminal/codec/key_mapping.h"
#include "host/terminal/codec/terminal_queries.h"
#include "machine/front_end.h"

namespace velra::terminal {

// Ctrl-C arrives as a byte (ISIG is off) and is a Ctrl-Break; Ctrl-Z suspends; Ctrl-\ quits.
class KeyDecoder {
 public:
  // Longest escape sequence kept; anything longer is garbage and dropped.
  static constexpr std::size_t max_sequence_bytes = EscapeGrammar::max_sequence_bytes;

  void feed(std::string_view bytes);
  // Nothing more came within the Esc wait: what is held is settled (a lone Esc is Esc).
  void timeout();
  // Bytes are held that may still be the start of a sequence; call timeout() if no more come.
  bool waiting() const { return grammar_.pending(); }
  // Inside a reply string, which only ever comes as an answer.
  bool in_answer_string() const { return grammar_.in_string(); }
  // Where the grammar stands, for the signal path to carry on reading answers from.
  const EscapeGrammar& grammar() const { return grammar_; }
  std::optional<KeyEvent> next();
  // The terminal's answers, in the order they came, kept apart from the keys.
  std::optional<TerminalAnswer> next_answer();

 private:
  // One whole sequence: an answer, a key, or nothing (swallowed).
  void take(const Sequence& sequence);

  EscapeGrammar grammar_;
  std::deque<KeyEvent> events_;
  std::deque<TerminalAnswer> answers_;
};

}  // namespace velra::terminal
