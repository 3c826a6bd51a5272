// SPDX-License-Identifier: GPL-2.0-or-later
// The keyboard buffer holds 15 keys and drops what comes while it is full, so a held key or a
// paste cannot queue minutes of work; Ctrl-Break gets through whatever the buffer holds.
#include <gtest/gtest.h>

#include <string>

#include "machine/key_buffer.h"
#include "support/headless_program.h"

namespace velra {
namespace {

using testing::HeadlessProgram;
using testing::numbered_entries;

TEST(KeyBuffer, KeepsFifteenKeysInOrderAndDropsTheSixteenth) {
  KeyBuffer buffer;
  // Taking some out first puts the ring's start mid-array, so the order must survive a wrap.
  for (std::uint8_t i = 0; i < 10; ++i) ASSERT_TRUE(buffer.push({i, 0}));
  for (int i = 0; i < 10; ++i) buffer.pop();
  for (std::uint8_t i = 1; i <= 15; ++i) EXPECT_TRUE(buffer.push({i, i}));
  EXPECT_TRUE(buffer.full());
  EXPECT_FALSE(buffer.push({99, 0}));
  EXPECT_EQ(buffer.size(), 15u);
  for (std::uint8_t i = 1; i <= 15; ++i) EXPECT_EQ(buffer.pop(), (KeyPress{i, i}));
  EXPECT_TRUE(buffer.empty());
  EXPECT_TRUE(buffer.push({7, 0}));
  buffer.clear();
  EXPECT_TRUE(buffer.empty());
}

TEST(KeyBuffer, CtrlBreakIsHeldWhileFullAndDiscardedWithTheKeys) {
  KeyBuffer buffer;
  for (std::uint8_t i = 1; i <= 15; ++i) ASSERT_TRUE(buffer.push({i, 0}));
  buffer.press_break();
  EXPECT_TRUE(buffer.break_pressed());
  buffer.pop();
  EXPECT_TRUE(buffer.break_pressed()) << "a key read is not the break";
  buffer.discard();
  EXPECT_TRUE(buffer.empty());
  EXPECT_FALSE(buffer.break_pressed());
}

constexpr std::uint64_t burst_at_us = 30'000'000;  // the menu is up by then

std::string article_block(const std::string& key) {
  return "--^^--begin: " + key + "\r\n" + key + " text\r\n--^^--end: " + key + "\r\n";
}

// A burst of Enters into the menu, then Esc twice (typed when the buffer has room): the
// virtual time at which the program has ended.
std::uint64_t end_after_enter_burst(int enters) {
  HeadlessProgram run;
  run.impl.record_frames = false;
  run.write_index(numbered_entries(3));
  run.dir.write("velra01.dat", article_block("key1"));
  run.type_burst({key_code::enter, 0}, enters, burst_at_us);
  run.impl.script.push_back(ScriptedKey{{key_code::escape, 0}, false, burst_at_us});
  run.impl.script.push_back(ScriptedKey{{key_code::escape, 0}, false, burst_at_us});
  EXPECT_EQ(run.run().exit_code, 0);
  return run.impl.clock_us;
}

TEST(KeyboardBuffer, ABurstOfFortyEntersSettlesWithinTheTimeOfFifteen) {
  // Each Enter opens or leaves an article with a fade: 26 s of fades for a held Enter before.
  const std::uint64_t fifteen = end_after_enter_burst(15);
  EXPECT_GT(fifteen, end_after_enter_burst(14)) << "each Enter of the burst does work";
  EXPECT_EQ(end_after_enter_burst(40), fifteen);
}

TEST(KeyboardBuffer, FifteenKeysAtOnceAreAllActedOnAndMoreAreDropped) {
  // Down is a two-part key, 0 and its scan code: one key of the fifteen, not two.
  struct Case {
    int downs;
    int selected;  // entry highlighted afterwards
  };
  for (const Case c : {Case{1, 2}, Case{15, 16}, Case{16, 16}, Case{100, 16}}) {
    SCOPED_TRACE(c.downs);
    HeadlessProgram run;
    run.impl.record_frames = false;
    run.write_index(numbered_entries(40));
    run.type_burst({0, scan_code::down}, c.downs, burst_at_us);
    run.impl.script.push_back(ScriptedKey{{key_code::escape, 0}, false, burst_at_us + 1});
    EXPECT_EQ(run.run().exit_code, 0);
    EXPECT_EQ(run.program.menu.top + run.program.menu.row, c.selected);
  }
}

TEST(KeyboardBuffer, CtrlBreakActsWhileTheBufferIsFull) {
  HeadlessProgram run;
  run.impl.record_frames = false;
  run.write_index(numbered_entries(3));
  run.dir.write("velra01.dat", article_block("key1"));
  run.type_burst({key_code::enter, 0}, 40, burst_at_us);
  run.impl.script.push_back(ScriptedKey{{3, 0x2e}, true, burst_at_us + 100'000});
  EXPECT_EQ(run.run().exit_code, 255);
  // It acted at the first write after the first fades, not after the Enters were worked
  // through (each pair of them is an article opened and left, about 3 s).
  EXPECT_LT(run.impl.clock_us, burst_at_us + 2'500'000);
}

// Taking a key from an empty buffer is the caller's bug (the program asks for a key only when
// one waits); a debug build stops at it instead of handing back a stale key.
TEST(KeyBufferDeathTest, PopFromAnEmptyBufferStopsADebugBuild) {
#ifdef NDEBUG
  GTEST_SKIP() << "assertions are compiled out: the pop would hand back a stale key";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  KeyBuffer buffer;
  ASSERT_TRUE(buffer.push({1, 0}));
  EXPECT_EQ(buffer.pop(), (KeyPress{1, 0}));
  EXPECT_DEBUG_DEATH(static_cast<void>(buffer.pop()), "pop from an empty key buffer");
}

}  // namespace
}  // namespace velra
