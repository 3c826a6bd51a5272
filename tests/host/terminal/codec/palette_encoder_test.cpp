// SPDX-License-Identifier: GPL-2.0-or-later
// Palette mode: a DAC change reaches the terminal as OSC 4 for the entries that changed, and a
// terminal with a palette then shows exactly what a 24-bit terminal shows in cell colours.
#include "host/terminal/codec/palette_encoder.h"

#include <gtest/gtest.h>

#include <string>

#include "host/terminal/codec/frame_encoder.h"
#include "host/terminal/codec/terminal_screen.h"
#include "support/terminal_model.h"

namespace velra::terminal {
namespace {

using testing::TerminalModel;

// A menu: white on blue in a box, a highlighted line, yellow on red title, grey below.
VgaDisplay menu_display() {
  VgaDisplay display;
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      const std::uint8_t attr = row == 0 ? 0x4e : row == 5 ? 0x3f : row < 20 ? 0x1f : 0x07;
      const std::uint8_t ch =
          static_cast<std::uint8_t>(column % 9 == 0 ? ' ' : 'a' + (row + column) % 26);
      display.cell(row, column) = Cell{ch, attr};
    }
  }
  return display;
}

ComposeOptions palette_options() {
  ComposeOptions options;
  options.palette_mode = true;
  return options;
}

// Cell for cell, the palette terminal shows the colours the cell-mode 24-bit screen has.
void expect_shows_true_colours(const TerminalModel& model, const VgaDisplay& display) {
  const TermScreen truth = compose_screen(display, {});
  int mismatches = 0;
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      const TermCell& want = truth.at(row, column);
      const testing::ModelCell& got = model.at(row, column);
      const bool ok = testing::shows_cell(got, want) && got.bg == want.bg;
      if (!ok && ++mismatches <= 3) ADD_FAILURE() << "row " << row << " column " << column;
    }
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(model.unknown_sequences(), 0);
  EXPECT_EQ(model.control_bytes(), 0);
}

struct PaletteRun {
  TerminalModel model{80, 25};
  Pen pen;
  TerminalPalette palette;
  TermScreen shown;
  bool started = false;
  std::string frame(const VgaDisplay& display) {
    const TermScreen next = compose_screen(display, palette_options());
    std::string bytes = encode_frame(started ? &shown : nullptr, next, {}, pen, palette);
    model.feed(bytes);
    shown = next;
    started = true;
    return bytes;
  }
};

int count(const std::string& text, std::string_view what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(PaletteEncoder, FirstFrameSetsTheShownEntriesAndLooksLikeTrueColour) {
  VgaDisplay display = menu_display();
  // Attribute colour 6 shows DAC entry 20, the firmware's brown, never entry 6.
  display.write_dac(6, 63, 0, 63);
  display.cell(22, 3) = Cell{'B', 0x06};
  PaletteRun run;
  const std::string bytes = run.frame(display);
  expect_shows_true_colours(run.model, display);
  // Colours 0 (margins, grey text's background), 1, 3, 4, 6, 7, 14, 15; never 24-bit SGR.
  EXPECT_EQ(count(bytes, "\x1b]4;"), 1);
  EXPECT_NE(bytes.find(";3;rgb:aa/55/00"), std::string::npos);  // brown is ANSI 3
  EXPECT_EQ(bytes.find("rgb:ff/00/ff"), std::string::npos);
  EXPECT_EQ(bytes.find("38;2"), std::string::npos);
  EXPECT_EQ(run.palette.known, 0b1100'0000'1101'1011);
}

TEST(PaletteEncoder, ADacChangeSendsOnlyTheChangedEntriesThenTheFrameEnd) {
  VgaDisplay display = menu_display();
  PaletteRun run;
  run.frame(display);
  // Blue (attribute colour 1, DAC 1) darker; cyan (3) and white (15) as they were.
  display.write_dac(1, 0, 0, 20);
  const std::string bytes = run.frame(display);
  EXPECT_EQ(bytes, "\x1b[?2026h\x1b]4;4;rgb:00/00/51\x1b\\\x1b[?2026l");
  expect_shows_true_colours(run.model, display);
}

TEST(PaletteEncoder, AFadeStepSendsEachChangedShownEntryOnceAndNoCells) {
  VgaDisplay display = menu_display();
  PaletteRun run;
  run.frame(display);
  for (int step = 1; step <= 8; ++step) {
    // Every DAC entry a step darker, as a fade does; black stays black.
    for (int i = 0; i < 256; ++i) {
      const DacEntry e = display.read_dac(i);
      display.write_dac(i, e.r6 > 0 ? e.r6 - 1 : 0, e.g6 > 0 ? e.g6 - 1 : 0,
                        e.b6 > 0 ? e.b6 - 1 : 0);
    }
    const std::string bytes = run.frame(display);
    SCOPED_TRACE("step " + std::to_string(step));
    // The six shown colours other than black changed: one string, no cursor moves or SGR.
    EXPECT_EQ(count(bytes, ";rgb:"), 6);
    EXPECT_EQ(count(bytes, "\x1b]4;"), 1);
    EXPECT_EQ(bytes.find("\x1b[H"), std::string::npos);
    EXPECT_EQ(count(bytes, "m"), 0);
    expect_shows_true_colours(run.model, display);
  }
}

TEST(PaletteEncoder, NoDacChangeSendsNoOsc) {
  VgaDisplay display = menu_display();
  PaletteRun run;
  run.frame(display);
  // Unchanged: nothing at all. A DAC entry no attribute colour shows: nothing either.
  EXPECT_EQ(run.frame(display), "");
  display.write_dac(6, 10, 10, 10);
  display.write_dac(100, 10, 10, 10);
  EXPECT_EQ(run.frame(display), "");
  // Text changes: the cells, and no OSC.
  display.cell(10, 10) = Cell{'Q', 0x1f};
  const std::string bytes = run.frame(display);
  EXPECT_NE(bytes.find('Q'), std::string::npos);
  EXPECT_EQ(bytes.find("\x1b]"), std::string::npos);
}

TEST(PaletteEncoder, AnEntryComingIntoUseIsSentWithTheFrameThatShowsIt) {
  VgaDisplay display = menu_display();
  display.write_dac(2, 10, 40, 10);  // green, not on the screen yet
  PaletteRun run;
  EXPECT_EQ(run.frame(display).find("2;rgb:"), std::string::npos);
  display.cell(12, 40) = Cell{'G', 0x12};
  const std::string bytes = run.frame(display);
  EXPECT_NE(bytes.find("\x1b]4;2;rgb:28/a2/28\x1b\\"), std::string::npos);
  expect_shows_true_colours(run.model, display);
}

TEST(PaletteEncoder, GraphicsKeepsCellColoursAndTextAfterItSetsThePaletteAgain) {
  VgaDisplay display = menu_display();
  PaletteRun run;
  run.frame(display);
  VgaDisplay logo;
  logo.set_video_mode(video_mode::graphics_320x200);
  for (int x = 0; x < 320; ++x) logo.pixel(x, 50) = 4;
  const TermScreen graphics = compose_screen(logo, palette_options());
  EXPECT_FALSE(graphics.palette_mode);
  const std::string bytes = run.frame(logo);
  EXPECT_EQ(bytes.find("\x1b]"), std::string::npos);
  EXPECT_NE(bytes.find("38;2;"), std::string::npos);
  // Back in text mode everything is repainted, the palette entries with it.
  const std::string text = run.frame(display);
  EXPECT_NE(text.find("\x1b]4;"), std::string::npos);
  expect_shows_true_colours(run.model, display);
}

}  // namespace
}  // namespace velra::terminal
