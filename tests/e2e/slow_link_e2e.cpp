// SPDX-License-Identifier: GPL-2.0-or-later
// velra over a slow link: the shipped pack through a pseudo-terminal read at 10 KB/s. The
// program's own clock never waits on the terminal, and the terminal is sent the newest screen
// rather than every frame, so a trip into an article and back costs about what it costs on a
// fast terminal, and ends on the very same screens.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/slow_terminal.h"

namespace velra::testing {
namespace {

using terminal::testing::TerminalModel;

constexpr std::int64_t second_us = 1'000'000;
constexpr std::int64_t rest_us = 600'000;

bool in_menu(const SlowTerminal& t) {
  return t.screen_shows("articles") && t.screen_shows("read well");
}
bool in_viewer(const SlowTerminal& t) {
  return t.screen_shows("line:") && t.screen_shows("viewing:");
}

struct Trip {
  std::int64_t enter_us = 0;  // Enter until the article is at rest
  std::int64_t esc_us = 0;    // Esc until the menu is at rest
  std::size_t frames_into_article = 0;
  std::size_t status_queries = 0;
  std::optional<TerminalModel> viewer;
  std::optional<TerminalModel> menu;
};

// From the menu at rest into the second article and back, each to rest.
void take_trip(SlowTerminal::Options options, Trip& trip) {
  SlowTerminal t(VELRA_BINARY, VELRA_PACK, options);
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.run_until([&] { return in_menu(t); }, 30 * second_us));
  ASSERT_TRUE(t.run_until_settled(rest_us, 30 * second_us));

  std::int64_t sent = t.send("\x1b[B\r");
  const std::size_t frames_before = t.frames();
  ASSERT_TRUE(t.run_until([&] { return in_viewer(t); }, 30 * second_us));
  std::optional<std::int64_t> settled = t.run_until_settled(rest_us, 30 * second_us);
  ASSERT_TRUE(settled);
  trip.enter_us = *settled - sent;
  trip.frames_into_article = t.frames() - frames_before;
  trip.viewer = t.screen();

  sent = t.send("\x1b");
  ASSERT_TRUE(t.run_until([&] { return in_menu(t); }, 30 * second_us));
  settled = t.run_until_settled(rest_us, 30 * second_us);
  ASSERT_TRUE(settled);
  trip.esc_us = *settled - sent;
  trip.menu = t.screen();
  trip.status_queries = t.status_queries();
}

bool same(const TerminalModel& a, const TerminalModel& b) {
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      if (!SlowTerminal::looks_same(a.at(row, column), b.at(row, column))) return false;
    }
  }
  return true;
}

TEST(SlowLink, IntoAnArticleAndBackAtTenKilobytesASecond) {
  Trip fast;
  take_trip(SlowTerminal::link(0, true), fast);
  if (HasFatalFailure()) return;
  Trip slow;
  take_trip(SlowTerminal::link(10'000, true), slow);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(same(*slow.viewer, *fast.viewer)) << "the article's screen differs";
  EXPECT_TRUE(same(*slow.menu, *fast.menu)) << "the menu's screen differs";
  const double fast_ms = static_cast<double>(fast.enter_us + fast.esc_us) / 1000;
  const double slow_ms = static_cast<double>(slow.enter_us + slow.esc_us) / 1000;
  // Queued frames made this trip 11 times as long; paced, it is 1.4 times (the figure itself is
  // the slow-link benchmark's). The bound here only has to tell the two apart on a busy machine.
  EXPECT_LT(slow_ms, 3 * fast_ms) << "fast " << fast_ms << " ms, at 10 KB/s " << slow_ms << " ms";

  // A terminal that never answers the status query is not waited on for good: it still gets
  // frame after frame, paced by the kernel alone, and the same screens in the end.
  Trip silent;
  take_trip(SlowTerminal::link(10'000, false), silent);
  if (HasFatalFailure()) return;
  EXPECT_GT(silent.status_queries, 0u);
  EXPECT_GE(silent.frames_into_article, 4u) << "frames held back for an answer";
  EXPECT_TRUE(same(*silent.viewer, *fast.viewer)) << "the article's screen differs";
  EXPECT_TRUE(same(*silent.menu, *fast.menu)) << "the menu's screen differs";
}

// velra run by a shell that afterwards shows with cat -v whatever reached the tty, as a prompt
// would have taken it.
std::vector<std::string> shell_after_velra() {
  return {"-c", std::string(VELRA_BINARY) +
                    "; echo STATUS:$?; stty -icanon min 0 time 5; echo SHELL:; cat -v; echo :END"};
}

// What reached the shell after velra, as cat -v showed it; none if the shell never got there.
std::optional<std::string> typed_at_shell(const SlowTerminal& t) {
  const std::string& out = t.output();
  const std::size_t shell = out.find("SHELL:");
  if (shell == std::string::npos) return std::nullopt;
  const std::size_t end = out.find(":END", shell);
  if (end == std::string::npos) return std::nullopt;
  std::string typed = out.substr(shell + 6, end - shell - 6);
  std::erase_if(typed, [](char c) { return c == '\r' || c == '\n'; });
  return typed;
}

struct Fault {
  const char* label;
  SlowTerminal::Options options;
  bool trip = true;  // into an article and back before Ctrl-C; else Ctrl-C at the first frame
};

SlowTerminal::Options with(void (*change)(SlowTerminal::Options&)) {
  SlowTerminal::Options o;
  change(o);
  return o;
}

// Whatever goes wrong with the terminal's answers, none of them is typed at the shell, and none
// becomes a key: the trip ends on the very screens an all-answering terminal shows, and Ctrl-C
// (not an Esc of the answers' making) ends velra.
TEST(SlowLink, FaultyAnswersNeverReachTheShellNorBecomeKeys) {
  const Fault faults[] = {
      {"every answer in time", {}},
      {"answers 200 ms late", with([](auto& o) { o.answer_delay_us = 200'000; })},
      {"answers 600 ms late", with([](auto& o) { o.answer_delay_us = 600'000; })},
      {"the first answer lost", with([](auto& o) { o.lost_answers = {0}; })},
      {"a middle answer lost", with([](auto& o) { o.lost_answers = {6}; })},
      {"two answers lost", with([](auto& o) {
         o.lost_answers = {3, 4};
       })},
      {"every answer twice", with([](auto& o) { o.duplicate_after_us = 30'000; })},
      {"split at every byte", with([](auto& o) { o.byte_gap_us = 0; })},
      {"split at every byte, 40 ms apart", with([](auto& o) { o.byte_gap_us = 40'000; })},
      {"split at every byte, 80 ms apart", with([](auto& o) { o.byte_gap_us = 80'000; })},
      {"other replies and garbage among them", with([](auto& o) { o.garbage = true; })},
      {"X10 and SGR mouse reports among them", with([](auto& o) { o.mouse_reports = true; })},
      {"10 KB/s", with([](auto& o) { o.bytes_per_second = 10'000; })},
      {"10 KB/s, the first answer lost", with([](auto& o) {
         o.bytes_per_second = 10'000;
         o.lost_answers = {0};
       })},
      {"never answering", with([](auto& o) { o.answers_status = false; })},
      {"10 KB/s, never answering", with([](auto& o) {
         o.bytes_per_second = 10'000;
         o.answers_status = false;
       })},
      {"1 KB/s", with([](auto& o) { o.bytes_per_second = 1'000; }), false},
      {"5 KB/s, answers 600 ms late", with([](auto& o) {
         o.bytes_per_second = 5'000;
         o.answer_delay_us = 600'000;
       }),
       false},
  };
  // The first row's screens, at rest, are the ones every other row must come to.
  std::optional<TerminalModel> menu, viewer, menu_again;
  const auto reach = [](SlowTerminal& t, std::optional<TerminalModel>& first,
                        bool (*shows)(const SlowTerminal&)) {
    if (!first) {
      if (!t.run_until([&] { return shows(t); }, 60 * second_us)) return false;
      if (!t.run_until_settled(rest_us, 60 * second_us)) return false;
      first = t.screen();
      return true;
    }
    return t.run_until([&] { return t.same_screen(*first); }, 60 * second_us);
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.label);
    SlowTerminal t("/bin/sh", VELRA_PACK, fault.options, shell_after_velra());
    ASSERT_TRUE(t.started());
    if (fault.trip) {
      ASSERT_TRUE(reach(t, menu, in_menu)) << "the menu never came";
      t.send("\x1b[B\r");
      ASSERT_TRUE(reach(t, viewer, in_viewer)) << "the article never came";
      t.send("\x1b");
      ASSERT_TRUE(reach(t, menu_again, in_menu)) << "the menu never came back";
    } else {
      ASSERT_TRUE(t.run_until([&] { return t.frames() > 0; }, 60 * second_us));
    }
    t.send("\x03");
    ASSERT_TRUE(t.run_until_exit(60 * second_us));
    EXPECT_NE(t.output().find("STATUS:255"), std::string::npos) << "velra did not end by Ctrl-C";
    const std::optional<std::string> typed = typed_at_shell(t);
    ASSERT_TRUE(typed) << "the shell never ran";
    EXPECT_EQ(*typed, "") << "reached the shell";
  }
}

}  // namespace
}  // namespace velra::testing
