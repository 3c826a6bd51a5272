// SPDX-License-Identifier: GPL-2.0-or-later
// After start-up the program allocates nothing, through a whole session and its exit show, and
// running out of memory anywhere ends it with run-time error 203.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <new>
#include <string>

#include "allocation/counting_allocator.h"
#include "host/out_of_memory.h"
#include "support/headless_program.h"

namespace velra {
namespace {

using testing::allocation_watch;
using testing::HeadlessProgram;
using testing::numbered_entries;

std::string article_block(const std::string& key, int lines) {
  std::string bytes = "--^^--begin: " + key + "\r\n";
  for (int i = 1; i <= lines; ++i)
    bytes += "|1" + std::to_string(i % 6) + "line |B1 " + key + "\r\n";
  return bytes + "--^^--end: " + key + "\r\n";
}

// Runs in the pack's folder, so that the program's paths are the short ones velra uses.
class InPackFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(::getcwd(previous_.data(), previous_.size()), nullptr);
    ASSERT_EQ(::chdir(run.dir.path().c_str()), 0);
    run.program.directory = ".";
    run.impl.record_frames = false;  // the headless record allocates; the program must not
  }
  void TearDown() override { ASSERT_EQ(::chdir(previous_.data()), 0); }

  HeadlessProgram run;

 private:
  std::array<char, 4096> previous_{};
};

TEST_F(InPackFolder, AWholeSessionAllocatesOnlyTheLineSlots) {
  run.write_index(numbered_entries(20));
  run.dir.write("velra01.dat", article_block("key1", 10) + article_block("key2", 80));
  run.type_scan(scan_code::down);
  run.type(key_code::enter);
  for (std::uint8_t scan : {scan_code::page_down, scan_code::down, scan_code::end, scan_code::right,
                            scan_code::left, scan_code::home}) {
    run.type_scan(scan);
  }
  run.type(key_code::tab);
  run.type(key_code::space);
  run.type_scan(scan_code::f1);
  run.type('x');  // closes the help page
  run.type(key_code::enter);
  run.type_scan(scan_code::f2);
  run.type('x');
  for (int i = 0; i < 14; ++i) run.type_scan(scan_code::down);  // the list scrolls
  run.type_scan(scan_code::up);
  run.type(key_code::escape);  // the exit show

  const long before = allocation_watch().allocations;
  const ProgramEnded ended = run.run();
  const long during = allocation_watch().allocations - before;
  EXPECT_EQ(ended.exit_code, 0);
  EXPECT_TRUE(run.impl.script.empty()) << "every key was acted on";
  EXPECT_GT(run.impl.waits, 200u) << "the effects ran";
  EXPECT_EQ(during, 1) << "the line slots, and nothing else";
}

TEST(OutOfMemory, AFailedAllocationEndsWithRunTimeError203AfterTheDisplayIsGivenBack) {
  EXPECT_EXIT(
      {
        stop_on_out_of_memory([]() noexcept { std::fputs("display given back\n", stderr); });
        allocation_watch().refuse = true;
        auto* lost = new int(1);
        std::fprintf(stderr, "allocated %d\n", *lost);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(203),
      "display given back\nRuntime error 203 at obtaining memory\\.\n$");
}

TEST_F(InPackFolder, LineSlotsThatDoNotFitKeepTheirOwnPlaceUnderTheStop) {
  run.write_index(numbered_entries(2));
  EXPECT_EXIT(
      {
        stop_on_out_of_memory(nullptr);
        // The slots' block fails; the small ones of the message still fit.
        allocation_watch().refuse_from_size = 100'000;
        allocation_watch().refuse = true;
        const ProgramEnded ended = run.run();
        std::fputs(ended.message.c_str(), stderr);
        std::_Exit(ended.exit_code);
      },
      ::testing::ExitedWithCode(203), "^Runtime error 203 at allocating the 1200 line slots\\.$");
}

}  // namespace
}  // namespace velra
