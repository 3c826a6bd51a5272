// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/terminal/codec/frame_pacer.h"

#include <gtest/gtest.h>

namespace velra::terminal {
namespace {

TEST(FramePacer, OneFrameInFlightUntilTheTerminalAnswers) {
  FramePacer pacer;
  EXPECT_TRUE(pacer.ready(0, true));
  pacer.frame_queued();
  EXPECT_FALSE(pacer.ready(0, true)) << "still being written";
  EXPECT_EQ(pacer.answer_deadline_us(), std::nullopt);
  pacer.written_out(1'000);
  EXPECT_FALSE(pacer.ready(1'000, true)) << "written, not yet answered";
  pacer.answer_received();
  EXPECT_TRUE(pacer.ready(1'001, false)) << "the answer is enough, whatever the kernel says";
}

TEST(FramePacer, TerminalThatNeverAnswersFallsBackToTheKernelQueue) {
  FramePacer pacer;
  std::uint64_t now = 10'000;
  // The first frames each wait a little for the answer, then go once the kernel has drained.
  for (int frame = 0; frame < FramePacer::unanswered_frames_for_silent; ++frame) {
    SCOPED_TRACE(frame);
    pacer.frame_queued();
    pacer.written_out(now);
    const std::uint64_t deadline = now + FramePacer::first_answer_wait_us;
    EXPECT_EQ(pacer.answer_deadline_us(), deadline);
    EXPECT_FALSE(pacer.ready(deadline - 1, true));
    EXPECT_FALSE(pacer.ready(deadline, false)) << "the kernel still holds bytes";
    EXPECT_TRUE(pacer.ready(deadline, true));
    now = deadline + 1'000;
  }
  // Then the terminal counts as one that never answers: the kernel's queue alone paces.
  pacer.frame_queued();
  EXPECT_TRUE(pacer.terminal_silent());
  pacer.written_out(now);
  EXPECT_FALSE(pacer.ready(now, false));
  EXPECT_TRUE(pacer.ready(now, true));
  // An answer after all: answers are waited for again.
  pacer.answer_received();
  EXPECT_FALSE(pacer.terminal_silent());
}

TEST(FramePacer, AnswersCountInOrderAndOnceSeenAreWaitedForLonger) {
  FramePacer pacer;
  // The first frame's answer is late: the second frame goes on the short wait.
  pacer.frame_queued();
  pacer.written_out(0);
  ASSERT_TRUE(pacer.ready(FramePacer::first_answer_wait_us, true));
  pacer.frame_queued();
  pacer.written_out(FramePacer::first_answer_wait_us);
  pacer.answer_received();  // the first frame's
  EXPECT_TRUE(pacer.terminal_answers());
  EXPECT_FALSE(pacer.ready(FramePacer::first_answer_wait_us * 2, true))
      << "the second frame's answer is still to come";
  EXPECT_EQ(pacer.answer_deadline_us(),
            FramePacer::first_answer_wait_us + FramePacer::answer_wait_us);
  pacer.answer_received();
  EXPECT_TRUE(pacer.ready(FramePacer::first_answer_wait_us * 2, true));
}

TEST(FramePacer, DroppedFrameOwesNoAnswerAndSpareAnswersCountForNothing) {
  FramePacer pacer;
  pacer.frame_queued();
  pacer.written_out(0);
  pacer.frame_queued();  // its answer overdue: the next went
  pacer.frame_dropped();
  EXPECT_EQ(pacer.answers_owed(), 1u) << "the first frame's query did go out";
  pacer.answer_received();
  EXPECT_TRUE(pacer.ready(1, false));
  pacer.answer_received();
  pacer.frame_queued();
  pacer.written_out(5);
  EXPECT_FALSE(pacer.ready(6, true)) << "an answer before the query does not answer it";
}

}  // namespace
}  // namespace velra::terminal
