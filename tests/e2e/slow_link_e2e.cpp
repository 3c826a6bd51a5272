// SPDX-License-Identifier: GPL-2.0-or-later
// velra over a slow link: the shipped pack through a pseudo-terminal read at 10 KB/s. The
// program's own clock never waits on the terminal, and the terminal is sent the newest screen
// rather than every frame, so a trip into an article and back costs about what it costs on a
// fast terminal, and ends on the very same screens.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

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
  take_trip({0, true}, fast);
  if (HasFatalFailure()) return;
  Trip slow;
  take_trip({10'000, true}, slow);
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
  take_trip({10'000, false}, silent);
  if (HasFatalFailure()) return;
  EXPECT_GT(silent.status_queries, 0u);
  EXPECT_GE(silent.frames_into_article, 4u) << "frames held back for an answer";
  EXPECT_TRUE(same(*silent.viewer, *fast.viewer)) << "the article's screen differs";
  EXPECT_TRUE(same(*silent.menu, *fast.menu)) << "the menu's screen differs";
}

}  // namespace
}  // namespace velra::testing
