// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/terminal/codec/frame_pacer.h"

namespace velra::terminal {

void FramePacer::frame_queued() {
  if (unanswered_ > 0 && !answered_ever_ && overdue_ < unanswered_frames_for_silent) ++overdue_;
  ++unanswered_;
  writing_ = true;
}

void FramePacer::written_out(std::uint64_t now_us) {
  if (!writing_) return;
  writing_ = false;
  written_at_us_ = now_us;
}

void FramePacer::answer_received() {
  answered_ever_ = true;
  // Answers come in the order of the queries; one more than were asked counts for nothing.
  if (unanswered_ > 0) --unanswered_;
}

void FramePacer::frame_dropped() {
  if (!writing_) return;
  writing_ = false;
  if (unanswered_ > 0) --unanswered_;
}

bool FramePacer::ready(std::uint64_t now_us, bool kernel_queue_empty) const {
  if (writing_) return false;
  if (unanswered_ == 0) return true;
  return now_us >= *answer_deadline_us() && kernel_queue_empty;
}

std::optional<std::uint64_t> FramePacer::answer_deadline_us() const {
  if (writing_ || unanswered_ == 0) return std::nullopt;
  if (terminal_silent()) return written_at_us_;
  return written_at_us_ + (answered_ever_ ? answer_wait_us : first_answer_wait_us);
}

}  // namespace velra::terminal
