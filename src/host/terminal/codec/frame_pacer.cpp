// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/terminal/codec/frame_pacer.h"

#include <algorithm>

namespace velra::terminal {

// A frame goes from frame_queued through written_out, which starts its clock, to ready, which
// holds the next one back while its question is open and its deadline has not passed. Questions
// left open before any first answer add up to silence, which switches the deadline to a byte rate.
void FramePacer::frame_queued(std::uint32_t query, std::size_t bytes, const AskedQueries& asked) {
  if (in_flight_ != 0 && asked.open(in_flight_) && !asked.terminal_answers() &&
      overdue_ < unanswered_frames_for_silent) {
    ++overdue_;
  }
  in_flight_ = query;
  frame_bytes_ = bytes;
  writing_ = true;
}

void FramePacer::written_out(std::uint64_t now_us) {
  // A repeated call must not restart the wait.
  if (!writing_) return;
  writing_ = false;
  written_at_us_ = now_us;
}

std::optional<std::uint32_t> FramePacer::frame_dropped() {
  if (!writing_) return std::nullopt;
  writing_ = false;
  const std::uint32_t dropped = in_flight_;
  in_flight_ = 0;
  return dropped;
}

bool FramePacer::ready(std::uint64_t now_us, bool kernel_queue_empty,
                       const AskedQueries& asked) const {
  if (writing_) return false;
  const std::optional<std::uint64_t> deadline = answer_deadline_us(asked);
  if (!deadline) return true;
  return now_us >= *deadline && kernel_queue_empty;
}

std::optional<std::uint64_t> FramePacer::answer_deadline_us(const AskedQueries& asked) const {
  if (writing_ || in_flight_ == 0 || !asked.open(in_flight_)) return std::nullopt;
  if (terminal_silent(asked)) {
    // Multiplied before dividing to keep fractions of a second: 5,000 bytes wait 500,000 us.
    return written_at_us_ + frame_bytes_ * 1'000'000 / silent_bytes_per_second;
  }
  if (!asked.terminal_answers()) return written_at_us_ + first_answer_wait_us;
  // A slowest answer of 50 ms still waits 200 ms; 1.5 s waits 2 s, not 3.
  return written_at_us_ +
         std::clamp(2 * asked.slowest_answer_us(), first_answer_wait_us, answer_wait_us);
}

}  // namespace velra::terminal
