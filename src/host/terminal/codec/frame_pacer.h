// SPDX-License-Identifier: GPL-2.0-or-later
// Keeps at most one frame in flight to the terminal. After each frame the front end asks for a
// device status report; the terminal answers once it has taken in everything before the query,
// so the answer is the sign that the next frame may go. A full kernel buffer is no such sign
// over ssh, where sshd drains the pseudo-terminal into its own window. A terminal that does not
// answer is waited for a short time, then the kernel's output queue is all there is to go by.
// Pure: it keeps counts and times, the front end does the writing.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace velra::terminal {

// Device status report: "are you there"; answered CSI 0 n.
inline constexpr std::string_view status_query = "\x1b[5n";

class FramePacer {
 public:
  // How long a written frame waits for its answer: short until the terminal has shown it
  // answers at all (a round trip over ssh fits), long once it has (a slow link's frame fits).
  static constexpr std::uint64_t first_answer_wait_us = 200'000;
  static constexpr std::uint64_t answer_wait_us = 2'000'000;
  // Frames gone unanswered before the terminal is taken for one that never answers: from then
  // on only the kernel's queue paces the frames, until an answer comes after all.
  static constexpr int unanswered_frames_for_silent = 3;

  // A frame and its status query were handed to the output.
  void frame_queued();
  // The output has taken the last byte of what was handed to it.
  void written_out(std::uint64_t now_us);
  void answer_received();
  // The frame being written was dropped before its end (a stop), and its query with it.
  void frame_dropped();

  // Whether the next frame may go. `kernel_queue_empty` is only consulted when the answer is
  // overdue.
  bool ready(std::uint64_t now_us, bool kernel_queue_empty) const;
  // When the wait for an answer runs out; none while nothing written waits for one.
  std::optional<std::uint64_t> answer_deadline_us() const;
  bool writing() const { return writing_; }
  // Queries sent whose answers are still to come.
  std::uint64_t answers_owed() const { return unanswered_; }
  bool terminal_answers() const { return answered_ever_; }
  bool terminal_silent() const {
    return !answered_ever_ && overdue_ >= unanswered_frames_for_silent;
  }

 private:
  std::uint64_t unanswered_ = 0;  // queries sent and not yet answered, oldest first
  bool writing_ = false;
  std::uint64_t written_at_us_ = 0;
  bool answered_ever_ = false;
  int overdue_ = 0;  // frames let go with an answer still owed, before any answer came
};

}  // namespace velra::terminal
