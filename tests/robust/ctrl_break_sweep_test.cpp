// SPDX-License-Identifier: GPL-2.0-or-later
// Ctrl-Break at any moment of a whole session, swept over virtual time: during the intro, the
// menu, a fade, the viewer, a page slide and the exit show it always ends the program with
// 255, soon; after the program's own end it changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/headless_program.h"

namespace velra {
namespace {

using testing::HeadlessProgram;

constexpr std::uint64_t second_us = 1'000'000;

// The session's keys, each at its own time: into an article and out, help up and down, Esc.
void script_session(HeadlessProgram& run, std::uint64_t break_at_us) {
  struct Timed {
    std::uint64_t at_us;
    KeyPress key;
    bool ctrl_break;
  };
  std::vector<Timed> keys = {
      {8 * second_us, {key_code::enter, 0}, false},
      {12 * second_us, {0, scan_code::page_down}, false},
      {13 * second_us, {key_code::escape, 0}, false},
      {17 * second_us, {0, scan_code::f1}, false},
      {19 * second_us, {'x', 0}, false},
      {21 * second_us, {key_code::escape, 0}, false},
      {break_at_us, {3, 0x2e}, true},
  };
  std::stable_sort(keys.begin(), keys.end(),
                   [](const Timed& a, const Timed& b) { return a.at_us < b.at_us; });
  for (const Timed& k : keys) run.impl.script.push_back(ScriptedKey{k.key, k.ctrl_break, k.at_us});
}

void write_pack(HeadlessProgram& run) {
  run.write_index(testing::numbered_entries(12));
  std::string data = "--^^--begin: key1\r\n";
  for (int n = 1; n <= 100; ++n)
    data += "|1" + std::to_string(n % 6) + "line " + std::to_string(n) + "\r\n";
  run.dir.write("velra01.dat", data + "--^^--end: key1\r\n");
}

TEST(CtrlBreak, AnywhereInASessionEndsWith255SoonAfter) {
  // Where the session ends on its own, so the sweep knows which breaks come too late.
  std::uint64_t session_end_us = 0;
  {
    HeadlessProgram run;
    write_pack(run);
    run.impl.record_frames = false;
    script_session(run, 1000 * second_us);
    ASSERT_EQ(run.run().exit_code, 0);
    session_end_us = run.impl.clock_us;
  }
  ASSERT_GT(session_end_us, 21 * second_us);

  int breaks_seen = 0;
  std::uint64_t longest_us = 0;
  for (std::uint64_t at_us = 0; at_us < session_end_us + second_us; at_us += 97'000) {
    SCOPED_TRACE("Ctrl-Break at " + std::to_string(at_us / 1000) + " ms");
    HeadlessProgram run;
    write_pack(run);
    run.impl.record_frames = false;
    script_session(run, at_us);
    ProgramEnded ended;
    ASSERT_NO_THROW(ended = run.run()) << "ran out of keys: the break was not acted on";
    if (at_us < session_end_us) {
      ++breaks_seen;
      ASSERT_EQ(ended.exit_code, 255);
      // Acted on at the next key wait or write; the longest stretch without either is the
      // intro, whose slides and hold write nothing for five seconds.
      const std::uint64_t latency_us = run.impl.clock_us - at_us;
      EXPECT_LE(latency_us, 6 * second_us);
      longest_us = std::max(longest_us, latency_us);
      EXPECT_TRUE(run.impl.typed.empty()) << "pending keys are discarded";
    } else {
      ASSERT_EQ(ended.exit_code, 0);
    }
  }
  EXPECT_GT(breaks_seen, 200);
  RecordProperty("longest_break_latency_ms", std::to_string(longest_us / 1000));
}

}  // namespace
}  // namespace velra
