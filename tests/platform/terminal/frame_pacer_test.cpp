/*
 * Checks when FramePacer lets the next frame go. Time and the state of the kernel's queue are
 * passed in, so no test sleeps or needs a terminal. A frame is queued, then written out at a given
 * time; after that either its answer or, from the deadline on, an empty kernel queue makes the
 * pacer ready again. The wait is short until a first answer has been seen, and longer from then
 * on.
 */
#include "platform/terminal/frame_pacer.h"

#include <gtest/gtest.h>

namespace velra::terminal {
namespace {

TEST(FramePacer, OneFrameInFlightUntilTheTerminalAnswers) {
  FramePacer pacer;
  EXPECT_TRUE(pacer.ready(0, true));
  pacer.frame_queued();
  EXPECT_FALSE(pacer.ready(0, true)) << "still being written";
  // There is no deadline yet: it is counted from the time given to written_out().
  EXPECT_EQ(pacer.answer_deadline_us(), std::nullopt);
  pacer.written_out(1'000);
  EXPECT_FALSE(pacer.ready(1'000, true)) << "written, not yet answered";
  pacer.answer_received();
  EXPECT_TRUE(pacer.ready(1'001, false)) << "the answer is enough, whatever the kernel says";
}

TEST(FramePacer, TerminalThatNeverAnswersFallsBackToTheKernelQueue) {
  FramePacer pacer;
  pacer.frame_queued();
  pacer.written_out(10'000);
  const std::uint64_t deadline = 10'000 + FramePacer::first_answer_wait_us;
  EXPECT_EQ(pacer.answer_deadline_us(), deadline);
  EXPECT_FALSE(pacer.ready(deadline - 1, true));
  EXPECT_FALSE(pacer.ready(deadline, false)) << "the kernel still holds bytes";
  EXPECT_TRUE(pacer.ready(deadline, true));
  // Every later frame is let go the same way; the terminal is never waited on for good.
  for (int frame = 0; frame < 3; ++frame) {
    pacer.frame_queued();
    const std::uint64_t written = deadline + 1'000'000 * static_cast<std::uint64_t>(frame + 1);
    pacer.written_out(written);
    EXPECT_TRUE(pacer.ready(written + FramePacer::first_answer_wait_us, true));
  }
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
  // The short wait would be over at exactly this time; the answer just seen has put the longer one
  // in its place.
  EXPECT_FALSE(pacer.ready(FramePacer::first_answer_wait_us * 2, true))
      << "the second frame's answer is still to come";
  EXPECT_EQ(pacer.answer_deadline_us(),
            FramePacer::first_answer_wait_us + FramePacer::answer_wait_us);
  pacer.answer_received();
  EXPECT_TRUE(pacer.ready(FramePacer::first_answer_wait_us * 2, true));
}

TEST(FramePacer, ResetForgetsWhatWasDroppedAndSpareAnswersCountForNothing) {
  FramePacer pacer;
  pacer.frame_queued();
  pacer.reset();
  EXPECT_TRUE(pacer.ready(0, false));
  // Nothing is in flight after the reset, so these answers must not be saved up for the next
  // frame.
  pacer.answer_received();
  pacer.answer_received();
  pacer.frame_queued();
  pacer.written_out(5);
  EXPECT_FALSE(pacer.ready(6, true)) << "answers before the query do not answer it";
}

}  // namespace
}  // namespace velra::terminal
