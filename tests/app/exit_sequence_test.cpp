// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/exit_sequence.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "art/pictures.h"
#include "host/headless/headless_front_end.h"
#include "screen/screen_decoder.h"

namespace velra {
namespace {

// The exit show on a fresh machine, left the way the menu leaves the console: dark grey on
// black, the cursor somewhere in the list.
struct ExitShow {
  std::unique_ptr<HeadlessMachine> machine = std::make_unique<HeadlessMachine>();
  RandomGenerator random;
  PipeState pipe;
  // Starts all black. The sequence stores the logo's palette here, which the glow test compares
  // with logo_dac().
  Dac saved_palette{};

  ExitShow() {
    // Colour 8 on background 0 makes attribute 0x08, the value the credits test expects in the
    // four blanks that come before any colour code.
    machine->console.set_text_color(8);
    machine->console.set_text_background(0);
    machine->console.goto_xy(71, 13);
  }

  // The sequence finishes by throwing ProgramEnded. The catch turns that into a return value, so a
  // test can check the exit code and then go on to inspect the machine, the pipe state and the
  // generator that the run left behind.
  ProgramEnded run() {
    try {
      run_exit_sequence(machine->console, random, pipe, saved_palette);
    } catch (const ProgramEnded& ended) {
      return ended;
    }
  }
  // The reference points into the machine this object owns, so the ExitShow must outlive it.
  const std::vector<Frame>& frames() const { return machine->impl.frames; }
};

// Frames: fade out (64), black out (1), fade in (64), the one-second hold (1), fade out (64),
// the slide (26).
constexpr std::size_t hold_frame = 64 + 1 + 64;
// Counted from 0: frames 0 to 63 fade the text out, 64 is black, 65 to 128 fade the logo in, 129
// is the hold and 130 to 193 fade it out, so the slide starts at 194.
constexpr std::size_t slide_first_frame = hold_frame + 1 + 64;
// 194 + 26 = 220 frames, the last of them number 219.
constexpr std::size_t frame_count = slide_first_frame + 26;

// The palette goes through a display's own load_dac, so the expected entries get the same
// treatment as those the program loads and can be compared directly.
Dac logo_dac() {
  VgaDisplay display;
  display.load_dac(art::logo_palette());
  return display.dac();
}

TEST(ExitSequence, EndsWithExitCodeZeroAndTheCursorOnRowTwenty) {
  ExitShow show;
  const ProgramEnded ended = show.run();
  EXPECT_EQ(ended.exit_code, 0);
  EXPECT_TRUE(ended.message.empty());
  EXPECT_EQ(show.machine->console.where_y(), 20);
  EXPECT_EQ(show.machine->console.where_x(), 1);
  EXPECT_EQ(show.machine->display.mode(), video_mode::text_80x25);
  EXPECT_EQ(show.machine->display.display_start(), 0);
}

TEST(ExitSequence, StepsThroughTheFadesTheHoldAndTheSlideInOrder) {
  ExitShow show;
  show.run();
  const auto& frames = show.frames();
  ASSERT_EQ(frames.size(), frame_count);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "frame " << i);
    // Frames 64 to 193 are graphics. The black frame already belongs to the graphics mode, and the
    // slide is back in text mode.
    const bool graphics = i >= 64 && i < slide_first_frame;
    EXPECT_EQ(frames[i].mode, graphics ? video_mode::graphics_320x200 : video_mode::text_80x25);
  }
  // Held one second at full glow before it fades away.
  EXPECT_GE(frames[hold_frame + 1].time_us - frames[hold_frame].time_us, 1'000'000u);
  // Together the two bounds put the gap at 1'000'000 microseconds or more and below 1'014'286.
  EXPECT_LT(frames[hold_frame + 1].time_us - frames[hold_frame].time_us, 1'000'000u + 14'286u);
  // The last logo pass leaves every entry but 0 black.
  const Dac& faded = show.frames()[slide_first_frame - 1].dac;
  for (std::size_t i = 1; i < 256; ++i) EXPECT_EQ(faded[i], DacEntry{}) << "entry " << i;
  // The start row drops by one every 40 ms, from 25 at r = 0 to 0 at r = 25, which is 1'000'000
  // microseconds after the slide's first frame.
  for (std::size_t r = 0; r < 26; ++r) {
    const Frame& frame = frames[slide_first_frame + r];
    EXPECT_EQ(frame.display_start, 25 - static_cast<int>(r));
    EXPECT_EQ(frame.time_us, frames[slide_first_frame].time_us + r * 40'000u);
  }
}

TEST(ExitSequence, LogoGlowsUpAtItsPlaceColumnByColumn) {
  ExitShow show;
  show.run();
  const Frame& held = show.frames().at(hold_frame);
  ASSERT_EQ(held.mode, video_mode::graphics_320x200);
  EXPECT_EQ(held.dac, logo_dac());
  EXPECT_EQ(show.saved_palette, logo_dac());
  // Before the glow the logo is there but every colour is black.
  EXPECT_EQ(show.frames().at(64 + 1).dac, Dac{});

  // The logo is stored column by column, 31 values to a column, while the screen's pixels are
  // stored row by row. Its 110 columns make 3410 values.
  const auto logo = art::logo_pixels();
  ASSERT_EQ(logo.size(), std::size_t{logo_width_px * logo_height_px});
  ASSERT_EQ(held.pixels.size(), 64000u);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const bool inside = x >= 105 && x <= 214 && y >= 85 && y <= 115;
      // For example, x 105, y 86 takes value 1, and x 106, y 85 takes value 31, the top of the
      // second column. Everything outside the frame must stay 0.
      const std::uint8_t expected =
          inside ? logo[static_cast<std::size_t>((x - 105) * 31 + (y - 85))] : 0;
      ASSERT_EQ(held.pixels[static_cast<std::size_t>(y * 320 + x)], expected)
          << "x " << x << ", y " << y;
    }
  }
}

TEST(ExitSequence, LogoOfAnyLengthStaysInsideItsFrame) {
  struct Case {
    const char* what;
    std::size_t stored;
  };
  // 3272 is a logo of 105 full columns and 17 values of the next.
  const Case cases[] = {{"empty", 0}, {"cut short", 3272}, {"exact", 3410}, {"too long", 4000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> stored(c.stored);
    for (std::size_t k = 0; k < stored.size(); ++k) {
      // The values run from 1 to 250 and are never 0, so a pixel that was drawn cannot be mistaken
      // for one left untouched.
      stored[k] = static_cast<std::uint8_t>(1 + k % 250);
    }
    auto display = std::make_unique<VgaDisplay>();
    display->set_video_mode(video_mode::graphics_320x200);
    draw_logo(*display, stored);
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        const bool inside = x >= 105 && x <= 214 && y >= 85 && y <= 115;
        // This is worked out for pixels outside the frame as well, where it may wrap to a huge
        // number or land on another pixel's value: x 105, y 116 gives 31. That is why the next
        // line tests inside first.
        const std::size_t k = static_cast<std::size_t>((x - 105) * 31 + (y - 85));
        // In the cut short case, column x 210 starts at value 3255, so y 85 to 101 are drawn and y
        // 102 onwards stays 0. In the too long case the values from 3410 on must appear nowhere.
        const std::uint8_t expected = inside && k < stored.size() ? stored[k] : 0;
        ASSERT_EQ(display->pixel(x, y), expected) << "x " << x << ", y " << y;
      }
    }
  }
}

TEST(ExitSequence, TimeOfDayPicksTheExitPicture) {
  const TimeOfDay times[] = {
      {0, 0, 0, 0},   {12, 30, 15, 50}, {23, 59, 59, 99}, {9, 1, 2, 3},
      {17, 45, 0, 1}, {3, 3, 33, 33},   {20, 0, 10, 70},  {6, 15, 44, 12},
  };
  int shown[2] = {0, 0};
  for (const TimeOfDay& t : times) {
    SCOPED_TRACE(::testing::Message() << int(t.hours) << ":" << int(t.minutes) << ":"
                                      << int(t.seconds) << "." << int(t.hundredths));
    // A second generator, seeded from the same time, predicts the choice: 0 stands for the first
    // picture and 1 for the second.
    RandomGenerator reference;
    reference.seed_from_clock(t);
    const std::uint32_t pick = reference.random(2);
    ++shown[pick];

    ExitShow show;
    // The clock has to be set before the run, because the sequence takes its seed from it.
    show.machine->impl.time_of_day = t;
    show.run();
    auto expected = std::make_unique<VgaDisplay>();
    decode_screen(*expected, pick == 0 ? art::exit_art_a() : art::exit_art_b(), 0);
    // The slide's last frame: the whole picture, before the credits are written over it.
    const Frame& in_view = show.frames().back();
    ASSERT_EQ(in_view.display_start, 0);
    for (int row = 0; row < 25; ++row) {
      for (int column = 0; column < 80; ++column) {
        ASSERT_EQ(in_view.at(row, column), expected->cell(row, column))
            << "row " << row << ", column " << column;
      }
    }
    // Equal seeds show that the run left its generator exactly where one seeding and one draw of
    // random(2) leave the reference.
    EXPECT_EQ(show.random.seed(), reference.seed());
  }
  // The table must reach both pictures, or it proves nothing about the choice.
  EXPECT_GT(shown[0], 0);
  EXPECT_GT(shown[1], 0);
}

// If the two pictures were the same, the time of day test would pass whichever one was chosen.
TEST(ExitSequence, PicturesDiffer) {
  auto a = std::make_unique<VgaDisplay>();
  auto b = std::make_unique<VgaDisplay>();
  decode_screen(*a, art::exit_art_a(), 0);
  decode_screen(*b, art::exit_art_b(), 0);
  bool differ = false;
  for (int i = 0; i < 80 * 25; ++i) {
    differ = differ || a->cell(static_cast<std::size_t>(i)) != b->cell(static_cast<std::size_t>(i));
  }
  EXPECT_TRUE(differ);
}

TEST(ExitSequence, SlidesInFromBlankRowsAbove) {
  ExitShow show;
  show.run();
  // With the start at row 25 the screen shows only rows below the picture, which lies in rows 0 to
  // 24 and comes into view as the start falls to 0.
  const Frame& first = show.frames().at(slide_first_frame);
  ASSERT_EQ(first.display_start, 25);
  for (int row = 0; row < 25; ++row) {
    EXPECT_EQ(first.text(row), std::string(80, ' ')) << "row " << row;
  }
  // The logo's fade ended in black, so the text palette must be back before the slide or the
  // picture could not be seen.
  EXPECT_EQ(first.dac, default_text_dac());
}

TEST(ExitSequence, CreditsTakeTheBackgroundTheLastViewingLeft) {
  struct Case {
    const char* what;
    PipeState pipe;
  };
  const Case cases[] = {
      {"no article viewed", PipeState{0, 0}},
      {"an article left blue", PipeState{14, 1}},
      {"an article left red on white text", PipeState{15, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExitShow show;
    show.pipe = c.pipe;
    show.run();
    const VgaDisplay& display = show.machine->display;
    // The four opening blanks come before any code: the menu's dark grey on black.
    for (int column = 0; column < 4; ++column) {
      EXPECT_EQ(display.cell(15, column), (Cell{' ', 0x08})) << "column " << column;
    }
    for (int row = 15; row < 19; ++row) {
      // Row 15 starts at column 4 to pass over the opening blanks checked above.
      for (int column = row == 15 ? 4 : 0; column < 80; ++column) {
        const Cell& cell = display.cell(row, column);
        if (cell == Cell{' ', 0x07}) continue;  // beyond the line: left as the mode set it
        // The upper four bits of the attribute are the background and the lower four the text
        // colour.
        ASSERT_EQ(cell.attr >> 4, c.pipe.bg) << "row " << row << ", column " << column;
      }
    }
    // The credits change the text colour but must leave the pipe state's background alone.
    EXPECT_EQ(show.pipe.bg, c.pipe.bg);
  }
}

TEST(ExitSequence, CreditsOpenWithTheirHeadingAndKeepTheirColours) {
  ExitShow show;
  show.run();
  const VgaDisplay& display = show.machine->display;
  const std::string heading = "Viewer credits:";
  for (int i = 0; i < static_cast<int>(heading.size()); ++i) {
    const Cell& cell = display.cell(15, 4 + i);
    EXPECT_EQ(cell.ch, static_cast<std::uint8_t>(heading[static_cast<std::size_t>(i)]));
    // The heading's letters are colour 11 and its colon 15. The mask drops the background, which
    // other tests check.
    EXPECT_EQ(cell.attr & 15, heading[static_cast<std::size_t>(i)] == ':' ? 15 : 11);
  }
  int marks = 0;
  for (int row = 15; row < 19; ++row) {
    // Lines after the first open with twelve blanks.
    if (row > 15) {
      for (int column = 0; column < 12; ++column) EXPECT_EQ(display.cell(row, column).ch, ' ');
      EXPECT_NE(display.cell(row, 12).ch, ' ');
    }
    for (int column = 0; column < 80; ++column) {
      const Cell& cell = display.cell(row, column);
      if (cell.ch == '[' || cell.ch == ']' || cell.ch == ':') {
        ++marks;
        EXPECT_EQ(cell.attr & 15, 15) << "row " << row << ", column " << column;
      }
    }
  }
  // One colon and four bracket pairs give 1 + 2 * 4 = 9.
  EXPECT_GE(marks, 9);  // the colon and a bracket pair for each credit
}

TEST(ExitSequence, CreditLinesEachFitOnOneRow) {
  for (std::string_view line : exit_credit_lines) {
    SCOPED_TRACE(std::string(line));
    // A fresh machine for each line puts the cursor at column 1 of row 1, so the position
    // afterwards measures that line alone.
    HeadlessMachine machine;
    PipeState pipe;
    render_pipe_line(machine.console, pipe, line);
    EXPECT_EQ(machine.console.where_y(), 1);
    // After n characters the cursor is at column n + 1, so this asks for fewer than 80. A line
    // that filled column 80 would already have moved the cursor to row 2.
    EXPECT_LT(machine.console.where_x() - 1, 80);
  }
}

}  // namespace
}  // namespace velra
