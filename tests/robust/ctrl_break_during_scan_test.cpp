// SPDX-License-Identifier: GPL-2.0-or-later
// Ctrl-Break acts during a scan of a data file of any size, as DOS checked for it at every
// file call: a slow disk is modelled by a virtual cost for each file call.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/headless_program.h"

namespace velra {
namespace {

using testing::HeadlessProgram;
using testing::numbered_entries;

TEST(CtrlBreakDuringScan, EndsTheProgramWithinOneFileCall) {
  constexpr std::uint64_t second_us = 1'000'000;
  constexpr std::uint64_t break_at_us = 60 * second_us;
  HeadlessProgram run;
  run.impl.record_frames = false;
  run.impl.poll_cost_us = second_us;  // 256 KB a second: the scan below takes 128 s
  run.write_index(numbered_entries(1));
  {
    // 32 MB of nothing (a hole, costing no disk) and the article after it.
    std::ofstream data(run.dir.file("velra01.dat"), std::ios::binary);
    data.seekp(32 << 20);
    data << "\r\n--^^--begin: key1\r\nfound\r\n--^^--end: key1\r\n";
  }
  run.type(key_code::enter);
  run.impl.script.push_back(ScriptedKey{{3, 0x2e}, true, break_at_us});
  const ProgramEnded ended = run.run();
  EXPECT_EQ(ended.exit_code, 255);
  EXPECT_GE(run.impl.clock_us, break_at_us);
  EXPECT_LE(run.impl.clock_us, break_at_us + second_us);
  EXPECT_NE(run.program.lines.slot(1).view(), "found") << "the scan ran to its end";
  EXPECT_EQ(run.program.console.where_x(), 1) << "^C and a line end were written";
}

}  // namespace
}  // namespace velra
