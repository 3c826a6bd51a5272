// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/terminal/codec/frame_pacer.h"

#include <gtest/gtest.h>

namespace velra::terminal {
namespace {

// The pacer and the ledger of questions it goes by, as the front end keeps them.
struct Link {
  AskedQueries asked;
  FramePacer pacer;
  Query last = Query::status;

  // A frame of `bytes` with its question handed to the output.
  void frame(std::uint64_t now, std::size_t bytes = 100) {
    last = asked.next_frame_query();
    pacer.frame_queued(asked.ask(last, now, bytes), bytes, asked);
  }
  // The terminal answers the oldest question of the last frame's kind.
  void answer(std::uint64_t now) {
    (void)asked.answered(
        last == Query::status ? TerminalAnswer::status_ok : TerminalAnswer::attributes, now);
  }
  bool ready(std::uint64_t now, bool kernel_queue_empty) const {
    return pacer.ready(now, kernel_queue_empty, asked);
  }
};

TEST(FramePacer, OneFrameInFlightUntilTheTerminalAnswers) {
  Link link;
  EXPECT_TRUE(link.ready(0, true));
  link.frame(0);
  EXPECT_FALSE(link.ready(0, true)) << "still being written";
  EXPECT_EQ(link.pacer.answer_deadline_us(link.asked), std::nullopt);
  link.pacer.written_out(1'000);
  EXPECT_FALSE(link.ready(1'000, true)) << "written, not yet answered";
  link.answer(1'001);
  EXPECT_TRUE(link.ready(1'001, false)) << "the answer is enough, whatever the kernel says";
}

TEST(FramePacer, TerminalThatNeverAnswersFallsBackToTheKernelQueue) {
  Link link;
  std::uint64_t now = 10'000;
  // The first frames each wait a little for the answer, then go once the kernel has drained.
  for (int frame = 0; frame < FramePacer::unanswered_frames_for_silent; ++frame) {
    SCOPED_TRACE(frame);
    link.frame(now);
    link.pacer.written_out(now);
    const std::uint64_t deadline = now + FramePacer::first_answer_wait_us;
    EXPECT_EQ(link.pacer.answer_deadline_us(link.asked), deadline);
    EXPECT_FALSE(link.ready(deadline - 1, true));
    EXPECT_FALSE(link.ready(deadline, false)) << "the kernel still holds bytes";
    EXPECT_TRUE(link.ready(deadline, true));
    now = deadline + 1'000;
  }
  // Then the terminal counts as one that never answers: the kernel's queue paces, and the
  // frame's bytes at the rate a silent terminal is given.
  link.frame(now, 5'000);
  EXPECT_TRUE(link.pacer.terminal_silent(link.asked));
  link.pacer.written_out(now);
  const std::uint64_t drained = now + 5'000ull * 1'000'000 / FramePacer::silent_bytes_per_second;
  EXPECT_FALSE(link.ready(drained - 1, true)) << "more than one frame would queue";
  EXPECT_FALSE(link.ready(drained, false));
  EXPECT_TRUE(link.ready(drained, true));
  // An answer after all: answers are waited for again.
  link.answer(now + 1);
  EXPECT_FALSE(link.pacer.terminal_silent(link.asked));
}

TEST(FramePacer, AnswersSettleTheirOwnQuestionsAndOnceSeenAreWaitedForLonger) {
  Link link;
  // The first frame's answer is late: the second frame goes on the short wait.
  link.frame(0);
  const Query first = link.last;
  link.pacer.written_out(0);
  ASSERT_TRUE(link.ready(FramePacer::first_answer_wait_us, true));
  link.frame(FramePacer::first_answer_wait_us);
  ASSERT_NE(link.last, first) << "frames ask in turn";
  link.pacer.written_out(FramePacer::first_answer_wait_us);
  // The first frame's answer, 300 ms after its question: it settles the first, not the second.
  const std::uint64_t late = 300'000;
  (void)link.asked.answered(
      first == Query::status ? TerminalAnswer::status_ok : TerminalAnswer::attributes, late);
  EXPECT_TRUE(link.asked.terminal_answers());
  EXPECT_FALSE(link.ready(late, true)) << "the second frame's answer is still to come";
  // Now twice the slowest answer is waited for.
  EXPECT_EQ(link.pacer.answer_deadline_us(link.asked), FramePacer::first_answer_wait_us + 2 * late);
  link.answer(late + 1);
  EXPECT_TRUE(link.ready(late + 1, false));
}

TEST(FramePacer, DroppedFrameOwesNoAnswerAndSpareAnswersCountForNothing) {
  Link link;
  link.frame(0);
  link.pacer.written_out(0);
  link.frame(1);  // its answer overdue: the next went
  const auto dropped = link.pacer.frame_dropped();
  ASSERT_TRUE(dropped);
  link.asked.withdraw(*dropped);
  EXPECT_EQ(link.asked.owed(), 1u) << "the first frame's query did go out";
  EXPECT_TRUE(link.ready(2, false)) << "nothing in flight";
  link.frame(3);
  link.pacer.written_out(3);
  // A spare answer of the kind no open question has counts for nothing.
  (void)link.asked.answered(
      link.last == Query::status ? TerminalAnswer::attributes : TerminalAnswer::status_ok, 4);
  link.answer(5);
  EXPECT_TRUE(link.ready(6, false));
  link.answer(7);  // a second copy
  link.frame(8);
  link.pacer.written_out(8);
  EXPECT_FALSE(link.ready(9, true)) << "an answer before the query does not answer it";
}

TEST(FramePacer, AnswerWaitGrowsWithTheSlowestAnswerUpToItsBound) {
  struct Case {
    std::uint64_t slowest_us;
    std::uint64_t wait_us;
  };
  const Case cases[] = {{1'000, FramePacer::first_answer_wait_us},
                        {150'000, 300'000},
                        {700'000, 1'400'000},
                        {5'000'000, FramePacer::answer_wait_us}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slowest_us);
    Link link;
    link.frame(0);
    link.pacer.written_out(0);
    link.answer(c.slowest_us);
    const std::uint64_t now = c.slowest_us + 10;
    link.frame(now);
    link.pacer.written_out(now);
    EXPECT_EQ(link.pacer.answer_deadline_us(link.asked), now + c.wait_us);
  }
}

}  // namespace
}  // namespace velra::terminal
