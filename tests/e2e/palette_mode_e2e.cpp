// SPDX-License-Identifier: GPL-2.0-or-later
// Palette mode end to end: the real velra on a pseudo-terminal read into the model terminal.
// A terminal that answers the colour query gets the palette and sees the very screens a 24-bit
// terminal sees; one that does not stays in cell colours. Every way out gives the palette back
// before anything else.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "support/slow_terminal.h"

namespace velra::testing {
namespace {

using terminal::testing::TerminalModel;

constexpr std::int64_t second_us = 1'000'000;
constexpr std::string_view palette_reset = "\x1b]104\x1b\\";
// What every leave string goes on with once the palette is back.
constexpr std::string_view leave_rest = "\x1b[?2026l\x1b[0m\x1b[r";

bool in_menu(const SlowTerminal& t) {
  return t.screen_shows("articles") && t.screen_shows("read well");
}

SlowTerminal::Options options(bool answers_palette) {
  SlowTerminal::Options o;
  o.answers_palette = answers_palette;
  return o;
}

// The menu at rest, as the terminal shows it.
std::optional<TerminalModel> menu_at_rest(SlowTerminal& t) {
  if (!t.run_until([&] { return in_menu(t); }, 30 * second_us)) return std::nullopt;
  if (!t.run_until_settled(600'000, 30 * second_us)) return std::nullopt;
  return t.screen();
}

std::size_t count(const std::string& text, std::string_view what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(PaletteMode, OnlyATerminalThatAnswersGetsItAndBothShowTheSameMenu) {
  SlowTerminal cells(VELRA_BINARY, VELRA_PACK, options(false));
  const std::optional<TerminalModel> cell_menu = menu_at_rest(cells);
  ASSERT_TRUE(cell_menu);
  SlowTerminal palette(VELRA_BINARY, VELRA_PACK, options(true));
  const std::optional<TerminalModel> palette_menu = menu_at_rest(palette);
  ASSERT_TRUE(palette_menu);

  // Both were asked once; only the one that answered had colours set.
  EXPECT_EQ(count(cells.output(), "\x1b]4;1;?"), 1u);
  EXPECT_EQ(count(palette.output(), "\x1b]4;1;?"), 1u);
  EXPECT_EQ(count(cells.output(), ";rgb:"), 0u);
  EXPECT_GT(count(palette.output(), ";rgb:"), 0u);
  EXPECT_TRUE(cells.same_screen(*palette_menu)) << "the menu looks different in palette mode";

  for (SlowTerminal* t : {&cells, &palette}) {
    t->send("\x03");
    const std::optional<int> status = t->run_until_exit(10 * second_us);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status));
    EXPECT_TRUE(t->screen().palette_is_default());
  }
  EXPECT_EQ(count(cells.output(), palette_reset), 0u);
  // Ctrl-C: the palette back first, the rest of the leave string after it.
  EXPECT_EQ(count(palette.output(), palette_reset), 1u);
  EXPECT_NE(palette.output().find(std::string(palette_reset) + std::string(leave_rest)),
            std::string::npos);
}

TEST(PaletteMode, TheMenuFadeGoesAsPaletteChangesAndSigtermGivesThePaletteBack) {
  SlowTerminal t(VELRA_BINARY, VELRA_PACK, options(true));
  ASSERT_TRUE(menu_at_rest(t));
  // Enter fades the menu out on the way into the article.
  const std::size_t before = t.output().size();
  t.send("\r");
  ASSERT_TRUE(t.run_until([&] { return t.screen_shows("line:"); }, 30 * second_us));
  const std::string fade = t.output().substr(before);
  EXPECT_GT(count(fade, "\x1b]4;"), 10u);
  EXPECT_EQ(fade.find("38;2;"), std::string::npos) << "cells sent in 24-bit colour";

  ::kill(t.pid(), SIGTERM);
  const std::optional<int> status = t.run_until_exit(10 * second_us);
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM);
  const std::string& out = t.output();
  const std::size_t reset = out.rfind(palette_reset);
  ASSERT_NE(reset, std::string::npos);
  EXPECT_EQ(out.compare(reset + palette_reset.size(), leave_rest.size(), leave_rest), 0);
  EXPECT_EQ(out.find("\x1b]4;", reset), std::string::npos) << "a colour set after the reset";
  EXPECT_TRUE(t.screen().palette_is_default());
}

// Over a link slower than the start-up question waits: velra starts in cell colours, and when
// the colour answer comes after all it takes the palette, repaints, and gives it back at the end.
TEST(PaletteMode, AColourAnswerThatComesLateBringsPaletteModeAfterAll) {
  SlowTerminal::Options o = options(true);
  o.answer_delay_us = 600'000;
  SlowTerminal late(VELRA_BINARY, VELRA_PACK, o);
  const std::optional<TerminalModel> late_menu = menu_at_rest(late);
  ASSERT_TRUE(late_menu);
  const std::string& out = late.output();
  const std::size_t first_set = out.find(";rgb:");
  ASSERT_NE(first_set, std::string::npos) << "palette mode never came";
  EXPECT_LT(out.find("\x1b[?2026h"), first_set) << "velra waited for the answer to draw";
  EXPECT_EQ(out.find("38;2;", first_set), std::string::npos) << "cell colours after it";
  SlowTerminal prompt(VELRA_BINARY, VELRA_PACK, options(true));
  const std::optional<TerminalModel> prompt_menu = menu_at_rest(prompt);
  ASSERT_TRUE(prompt_menu);
  EXPECT_TRUE(late.same_screen(*prompt_menu)) << "the menu differs from a prompt terminal's";

  late.send("\x03");
  ASSERT_TRUE(late.run_until_exit(10 * second_us));
  EXPECT_EQ(count(late.output(), palette_reset), 1u);
  EXPECT_TRUE(late.screen().palette_is_default());
}

// A terminal slow to answer the start-up question, and velra told to stop meanwhile: the
// answers still on their way are read off on the way out, never typed at the shell's prompt.
// The shell after velra takes whatever reached the tty and shows it (cat -v), as a prompt would.
TEST(PaletteMode, AStopDuringTheStartUpQuestionKeepsItsAnswersFromTheShell) {
  SlowTerminal::Options o;
  o.answers_status = false;  // this test answers, late
  const std::string shell_after =
      std::string(VELRA_BINARY) + "; stty -icanon min 0 time 5; echo SHELL:; cat -v; echo :END";
  SlowTerminal t("/bin/sh", VELRA_PACK, o, {"-c", shell_after});
  ASSERT_TRUE(t.run_until_written("\x1b]4;1;?", 10 * second_us)) << "velra never asked";
  const std::size_t at_stop = t.output().size();
  // The shell runs velra as its child.
  ASSERT_EQ(::system(("pkill -TERM -x -P " + std::to_string(t.pid()) + " velra").c_str()), 0);
  ::usleep(50'000);
  t.send("\x1b]4;1;rgb:0000/0000/aaaa\x1b\\\x1b[0n");
  ASSERT_TRUE(t.run_until_exit(10 * second_us));
  const std::string& out = t.output();
  const std::size_t shell = out.find("SHELL:");
  ASSERT_NE(shell, std::string::npos) << out;
  ASSERT_NE(out.find(":END", shell), std::string::npos);
  const std::string after = out.substr(at_stop);
  EXPECT_EQ(after.find("rgb:"), std::string::npos)
      << "the colour answer reached the shell: " << after;
  EXPECT_EQ(after.find("[0n"), std::string::npos) << "the status answer reached the shell";
}

// A terminal whose answers take longer than the start-up question waits (an intercontinental
// ssh round trip), and velra ending early by each way out: the answers on their way are read
// off before the shell gets the terminal, never typed at its prompt.
TEST(PaletteMode, EveryEarlyWayOutKeepsLateAnswersFromTheShell) {
  char scratch[] = "/tmp/velra-no-pack-XXXXXX";
  ASSERT_NE(::mkdtemp(scratch), nullptr);
  const struct {
    const char* label;
    const char* folder;  // where velra runs
    const char* keys;    // typed once the question is seen; none: a signal instead
  } ways[] = {
      {"no pack in the folder", scratch, ""},
      {"Ctrl-C", VELRA_PACK, "\x03"},
      {"Ctrl-\\", VELRA_PACK, "\x1c"},
      {"SIGTERM", VELRA_PACK, nullptr},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.label);
    SlowTerminal::Options o = options(true);
    o.answer_delay_us = 600'000;
    const std::string shell_after =
        std::string(VELRA_BINARY) + "; stty -icanon min 0 time 5; echo SHELL:; cat -v; echo :END";
    SlowTerminal t("/bin/sh", way.folder, o, {"-c", shell_after});
    ASSERT_TRUE(t.run_until_written("\x1b]4;1;?", 10 * second_us)) << "velra never asked";
    const std::size_t asked = t.output().size();
    if (way.keys == nullptr) {
      ASSERT_EQ(::system(("pkill -TERM -x -P " + std::to_string(t.pid()) + " velra").c_str()), 0);
    } else {
      t.send(way.keys);
    }
    ASSERT_TRUE(t.run_until_exit(20 * second_us));
    const std::string& out = t.output();
    const std::size_t shell = out.find("SHELL:");
    ASSERT_NE(shell, std::string::npos) << out;
    const std::size_t end = out.find(":END", shell);
    ASSERT_NE(end, std::string::npos);
    const std::string typed = out.substr(shell + 6, end - shell - 6);
    EXPECT_EQ(typed.find('^'), std::string::npos) << "reached the shell: " << typed;
    EXPECT_EQ(out.find("rgb:", asked), std::string::npos) << "the colour answer was echoed";
  }
  ::rmdir(scratch);
}

}  // namespace
}  // namespace velra::testing
