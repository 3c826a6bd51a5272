// SPDX-License-Identifier: GPL-2.0-or-later
// Keeps at most one frame in flight to the terminal. Each frame ends with a question (see
// terminal_queries.h); the terminal answers once it has taken in everything before it, so the
// answer is the sign that the next frame may go. A full kernel buffer is no such sign over ssh,
// where sshd drains the pseudo-terminal into its own window. A question that goes unanswered is
// waited for as long as this terminal's answers have shown they take, then the kernel's output
// queue is all there is to go by. Pure: it keeps times, the front end does the writing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "host/terminal/codec/terminal_queries.h"

namespace velra::terminal {

class FramePacer {
 public:
  // How long a written frame waits for its answer: short until the terminal has shown it
  // answers at all (a round trip over ssh fits), then twice its slowest answer, no longer
  // than answer_wait_us (a slow link's frame fits).
  static constexpr std::uint64_t first_answer_wait_us = 200'000;
  static constexpr std::uint64_t answer_wait_us = 2'000'000;
  // Frames gone unanswered before the terminal is taken for one that never answers.
  static constexpr int unanswered_frames_for_silent = 3;
  // A terminal that never answers gives no sign of how fast it reads, and on a
  // pseudo-terminal the kernel's queue always reads empty: its frames go no faster than a
  // link of this rate takes them, so that a key or a Ctrl-C never queues behind more than one
  // frame. On a fast terminal that never answers, a fade shows fewer of its steps.
  static constexpr std::uint64_t silent_bytes_per_second = 10'000;

  // A frame of `bytes`, ending with question `query` of the ledger, was handed to the output.
  void frame_queued(std::uint32_t query, std::size_t bytes, const AskedQueries& asked);
  // The output has taken the last byte of what was handed to it.
  void written_out(std::uint64_t now_us);
  // The frame being written was dropped before its end, and its question with it: the number
  // to withdraw from the ledger, if one was in flight.
  std::optional<std::uint32_t> frame_dropped();

  // Whether the next frame may go. `kernel_queue_empty` is only consulted when the answer is
  // overdue.
  bool ready(std::uint64_t now_us, bool kernel_queue_empty, const AskedQueries& asked) const;
  // When the wait for an answer runs out; none while nothing written waits for one.
  std::optional<std::uint64_t> answer_deadline_us(const AskedQueries& asked) const;
  bool writing() const { return writing_; }
  bool terminal_silent(const AskedQueries& asked) const {
    return !asked.terminal_answers() && overdue_ >= unanswered_frames_for_silent;
  }

 private:
  std::uint32_t in_flight_ = 0;  // the question of the last frame; 0: none
  bool writing_ = false;
  std::uint64_t written_at_us_ = 0;
  std::size_t frame_bytes_ = 0;
  int overdue_ = 0;  // frames let go with an answer still owed, before any answer came
};

}  // namespace velra::terminal
