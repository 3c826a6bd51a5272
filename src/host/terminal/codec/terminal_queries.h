// SPDX-License-Identifier: GPL-2.0-or-later
// What velra asks the terminal and what its answers mean: the status report after each frame,
// device attributes in turn with it, the colour query at start-up. The asked-query ledger keeps
// the questions in the order asked and ties each answer to its question; the frame pacer, the
// key decoder, the front end and the signal path all go by it. Pure: fed answers and times,
// fixed size, no allocation (a signal handler runs it on a copy).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "host/terminal/codec/escape_grammar.h"

namespace velra::terminal {

enum class Query : std::uint8_t {
  status,      // device status report, CSI 5 n: answered CSI 0 n once all before it is done
  attributes,  // primary device attributes, CSI c: answered CSI ? ... c, in the same order
  colour,      // OSC 4 ; 1 ; ? : answered only where the terminal keeps a palette OSC 4 sets
};

// What the terminal says back. These never become keys.
enum class TerminalAnswer : std::uint8_t {
  status_ok,       // CSI 0 n (or CSI 3 n, a fault: the query was still read)
  attributes,      // CSI ? ... c
  palette_colour,  // OSC 4 ; n ; rgb:... : the terminal has a palette that can be set
};

inline constexpr std::string_view status_query = "\x1b[5n";
inline constexpr std::string_view attributes_query = "\x1b[c";
// Asks for indexed colour 1; a terminal with a settable palette answers OSC 4 ; 1 ; rgb:...
inline constexpr std::string_view palette_query = "\x1b]4;1;?\x1b\\";

std::string_view query_bytes(Query query);

// What a whole sequence from the terminal means as an answer; none when it is no answer.
std::optional<TerminalAnswer> answer_of(const Sequence& sequence);

// The questions asked and not yet answered, oldest first, with what the terminal has shown of
// itself: how long its slowest answer took and how fast it takes bytes in.
//
// Answers come in the order asked, but one may be lost, come late, come twice or be garbled.
// An answer is tied to the oldest open question of its own kind; every older open question is
// then settled too, as the terminal has read past it. Frames ask the status report and device
// attributes in turn, so an answer lost, late or doubled settles the wrong question at most once:
// the next answer, of the other kind, puts the ledger right, and no later frame waits for an
// answer that was really an earlier one's.
class AskedQueries {
 public:
  static constexpr std::size_t capacity = 32;
  // A terminal that has never answered: its first question is waited for this long at most,
  // on the way out too. A terminal that answers nothing is taken as one that never will.
  static constexpr std::uint64_t unknown_answer_wait_us = 1'000'000;
  // The way out waits no longer than this for what is owed, however slow the link.
  static constexpr std::uint64_t longest_exit_wait_us = 10'000'000;

  // A question handed to the output at `now_us`, after `bytes` of output (its frame). Returns
  // its number. The oldest is forgotten when the ledger is full.
  std::uint32_t ask(Query query, std::uint64_t now_us, std::size_t bytes);
  // An answer came: the number of the question it settles, or none (a surplus answer).
  std::optional<std::uint32_t> answered(TerminalAnswer answer, std::uint64_t now_us);
  // Written after it, but never sent: the output was dropped before the question's bytes.
  void withdraw(std::uint32_t number);

  bool open(std::uint32_t number) const;
  std::size_t owed() const { return count_; }
  // An open question's answer could still come: it is not overdue past what this terminal has
  // shown it needs.
  bool awaiting(std::uint64_t now_us) const;
  bool terminal_answers() const { return answered_ever_; }
  // The question the next frame ends with: the kinds in turn, unless one has shown it goes
  // unanswered by this terminal.
  Query next_frame_query() const;
  // The slowest answer so far, from question to answer.
  std::uint64_t slowest_answer_us() const { return slowest_answer_us_; }
  // The slowest rate the terminal took frames in at, in bytes a second; 0 until measured.
  std::uint64_t bytes_per_second() const { return bytes_per_second_; }

  // Until when the way out waits for the open questions' answers, for a way out starting at
  // `now_us`: as long as this terminal has shown it needs (its slowest answer, and the bytes
  // still unread at the rate seen), never longer than longest_exit_wait_us. None: nothing is
  // owed that could still come.
  std::optional<std::uint64_t> exit_deadline_us(std::uint64_t now_us) const;

 private:
  struct Asked {
    Query query;
    std::uint32_t number;
    std::uint64_t asked_us;
    std::uint64_t bytes_through;  // all output handed so far, this question's frame included
  };
  const Asked& at(std::size_t i) const { return asked_[(first_ + i) % capacity]; }
  void drop_first(std::size_t n);
  // When a question's answer could still come: after that it is taken as lost.
  std::uint64_t latest_answer_us(const Asked& asked) const;

  std::array<Asked, capacity> asked_{};
  std::size_t first_ = 0;
  std::size_t count_ = 0;
  std::uint32_t next_number_ = 1;
  std::uint64_t bytes_handed_ = 0;
  std::uint64_t bytes_read_ = 0;  // up to the last question answered
  bool answered_ever_ = false;
  std::uint64_t first_asked_us_ = 0;
  bool asked_ever_ = false;
  Query last_frame_query_ = Query::attributes;
  // Questions of each kind passed over by a later answer, and whether the kind was ever answered.
  int status_missed_ = 0;
  int attributes_missed_ = 0;
  bool status_answered_ = false;
  bool attributes_answered_ = false;
  std::uint64_t slowest_answer_us_ = 0;
  std::uint64_t bytes_per_second_ = 0;
};

}  // namespace velra::terminal
