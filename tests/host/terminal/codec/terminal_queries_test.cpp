// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/terminal/codec/terminal_queries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velra::terminal {
namespace {

// A script of questions and answers: "S", "A", "C" ask the status, attributes or colour
// query; "s", "a", "c" are the terminal's answers. Returns, for each answer, the number of the
// question it settled (0: none).
std::vector<std::uint32_t> play(AskedQueries& asked, const std::string& script) {
  std::vector<std::uint32_t> settled;
  // The clock starts at 0 in each call while question numbers run on inside asked, so a second
  // play on the same object gets higher numbers, as 5 and 6 for deaf below.
  std::uint64_t now = 0;
  for (const char step : script) {
    now += 1'000;
    switch (step) {
      case 'S':
        (void)asked.ask(Query::status, now, 100);
        break;
      case 'A':
        (void)asked.ask(Query::attributes, now, 100);
        break;
      case 'C':
        (void)asked.ask(Query::colour, now, 20);
        break;
      default: {
        // Any step that is not s or a counts as a colour answer, a space included, so callers must
        // strip spaces from a script first.
        const TerminalAnswer answer = step == 's'   ? TerminalAnswer::status_ok
                                      : step == 'a' ? TerminalAnswer::attributes
                                                    : TerminalAnswer::palette_colour;
        // 0 can stand for none because the questions are numbered from 1.
        settled.push_back(asked.answered(answer, now).value_or(0));
      }
    }
  }
  return settled;
}

TEST(AskedQueries, AnAnswerSettlesTheOldestOpenQuestionOfItsKindAndAllBeforeIt) {
  struct Case {
    const char* label;
    const char* script;
    std::vector<std::uint32_t> settled;
    std::size_t owed;
  };
  // Numbers count questions of all kinds together. In SAa the attributes answer settles question 2
  // and closes 1 with it; in SsAsa the second s finds no open status question, gives 0 and leaves
  // question 2 open for a.
  const Case cases[] = {
      {"in order", "SsAa", {1, 2}, 0},
      {"a lost status answer, settled by the next attributes", "SAa", {2}, 0},
      {"a lost attributes answer, settled by the next status", "SsAS s", {1, 3}, 0},
      {"a late answer settles its own question", "SASsas", {1, 2, 3}, 0},
      {"a second copy counts for nothing", "Sss", {1, 0}, 0},
      {"a second copy after the next question", "SsAsa", {1, 0, 2}, 0},
      {"a copy after two frames settles early, once", "SsAaSsAsa", {1, 2, 3, 0, 4}, 0},
      {"the colour unanswered: the status after it settles it", "CSs", {2}, 0},
      {"the colour answered", "CScs", {1, 2}, 0},
      {"still open", "SAs", {1}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    AskedQueries asked;
    std::string script = c.script;
    std::erase(script, ' ');
    EXPECT_EQ(play(asked, script), c.settled);
    EXPECT_EQ(asked.owed(), c.owed);
  }
}

TEST(AskedQueries, FramesAskInTurnUnlessAKindGoesUnanswered) {
  AskedQueries asked;
  (void)asked.ask(Query::status, 0, 10);
  EXPECT_EQ(asked.next_frame_query(), Query::attributes);
  (void)asked.ask(Query::attributes, 1, 10);
  EXPECT_EQ(asked.next_frame_query(), Query::status);
  // A terminal that answers the status report but never device attributes: passed over
  // twice, the attributes query is asked no more.
  AskedQueries deaf;
  // Questions 2 and 4 are the attributes ones. The answer to 3 passes over 2; 5 is still open
  // here, so 4 has not been passed over yet.
  EXPECT_EQ(play(deaf, "SsASsAS"), (std::vector<std::uint32_t>{1, 3}));
  EXPECT_EQ(deaf.next_frame_query(), Query::attributes) << "missed once is no pattern";
  // This answer settles 5 and passes over 4, the second miss, after which status is asked again
  // and again.
  EXPECT_EQ(play(deaf, "s"), (std::vector<std::uint32_t>{5}));
  EXPECT_EQ(deaf.next_frame_query(), Query::status);
  EXPECT_EQ(play(deaf, "Ss"), (std::vector<std::uint32_t>{6}));
  EXPECT_EQ(deaf.next_frame_query(), Query::status);
}

TEST(AskedQueries, TheWayOutWaitsAsLongAsTheTerminalHasShownItNeeds) {
  // Never answered: the first question is waited for a second from when it was asked.
  AskedQueries silent;
  (void)silent.ask(Query::colour, 5'000, 20);
  (void)silent.ask(Query::status, 5'000, 30);
  // The deadline is a point on the same clock as the ask times, not a length of time, so the
  // current time of 100'000 does not move it.
  EXPECT_EQ(silent.exit_deadline_us(100'000), 5'000 + AskedQueries::unknown_answer_wait_us);
  EXPECT_EQ(silent.exit_deadline_us(2'000'000), std::nullopt) << "taken as never answering";
  EXPECT_TRUE(silent.awaiting(100'000));
  EXPECT_FALSE(silent.awaiting(2'000'000));

  // Its slowest answer took 300 ms for a 3000-byte frame (10 KB/s); a 5000-byte frame is
  // waited for that long again, and its bytes at that rate.
  AskedQueries slow;
  (void)slow.ask(Query::status, 0, 3'000);
  // The figures below rest on this one answer, so a failure stops the test here: 3000 bytes in 0.3
  // s is 10,000 a second.
  ASSERT_EQ(slow.answered(TerminalAnswer::status_ok, 300'000), 1u);
  EXPECT_EQ(slow.slowest_answer_us(), 300'000u);
  EXPECT_EQ(slow.bytes_per_second(), 10'000u);
  EXPECT_EQ(slow.exit_deadline_us(400'000), std::nullopt) << "nothing owed";
  (void)slow.ask(Query::attributes, 1'000'000, 5'000);
  // 300'000 is the slowest answer so far, and 500'000 the time 5000 bytes take at 10,000 a second.
  const std::uint64_t expected = 1'000'000 + 300'000 + 100'000 + 500'000;
  EXPECT_EQ(slow.exit_deadline_us(1'000'000), expected);

  // However slow, the wait is bounded.
  AskedQueries crawling;
  (void)crawling.ask(Query::status, 0, 2'000);
  ASSERT_TRUE(crawling.answered(TerminalAnswer::status_ok, 2'000'000));  // 1 KB/s
  (void)crawling.ask(Query::status, 3'000'000, 50'000);
  // At 1000 bytes a second the 50,000 bytes alone would take 50 s, so the cap decides.
  EXPECT_EQ(crawling.exit_deadline_us(3'000'000), 3'000'000 + AskedQueries::longest_exit_wait_us);
}

TEST(AskedQueries, AWithdrawnQuestionIsNotOwedAndTheKindsStayInTurn) {
  AskedQueries asked;
  (void)asked.ask(Query::status, 0, 10);
  const std::uint32_t dropped = asked.ask(Query::attributes, 1, 10);
  // Withdrawing closes the question and gives its kind the turn back; otherwise status would come
  // next, as attributes was asked last.
  asked.withdraw(dropped);
  EXPECT_FALSE(asked.open(dropped));
  EXPECT_EQ(asked.owed(), 1u);
  EXPECT_EQ(asked.next_frame_query(), Query::attributes) << "asked again, as never sent";
}

TEST(TerminalAnswerMeaning, OnlyAnswersToOurQueriesAreAnswers) {
  struct Case {
    const char* label;
    Sequence sequence;
    std::optional<TerminalAnswer> answer;
  };
  // A private marker such as the ? in ?0 is passed as part of the parameters, which is how the
  // rows tell a private report from a plain one.
  const auto csi = [](std::uint8_t final, std::string_view parameters,
                      std::string_view intermediates = {}) {
    Sequence s = sequence_of(SequenceKind::csi, final);
    s.parameters = parameters;
    s.intermediates = intermediates;
    return s;
  };
  // The ] given as the final marks the string as an OSC; its parameters hold the start of the
  // text.
  const auto osc = [](std::string_view start) {
    Sequence s = sequence_of(SequenceKind::string, ']');
    s.parameters = start;
    return s;
  };
  // Near misses stand beside the accepted forms: a final n counts with 0 or 3 but not with 5, and
  // a final c counts with ? in front but not with >, which marks secondary attributes.
  const Case cases[] = {
      {"status all well", csi('n', "0"), TerminalAnswer::status_ok},
      {"status with a fault", csi('n', "3"), TerminalAnswer::status_ok},
      {"our own query echoed", csi('n', "5"), std::nullopt},
      {"a private status", csi('n', "?0"), std::nullopt},
      {"device attributes", csi('c', "?1;2"), TerminalAnswer::attributes},
      {"secondary attributes", csi('c', ">41;379;0"), std::nullopt},
      {"a mode report", csi('y', "?2026;2", "$"), std::nullopt},
      {"a colour", osc("4;1;rgb:00/00/aa"), TerminalAnswer::palette_colour},
      {"the background colour", osc("11;rgb:00/00/00"), std::nullopt},
      {"OSC 4 without an index", osc("4;"), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(answer_of(c.sequence), c.answer);
  }
}

}  // namespace
}  // namespace velra::terminal
