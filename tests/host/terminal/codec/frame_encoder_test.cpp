// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/terminal/codec/frame_encoder.h"

#include <gtest/gtest.h>

#include <string>

#include "core/random_generator.h"
#include "host/terminal/codec/cp437_glyphs.h"
#include "host/terminal/codec/terminal_screen.h"
#include "support/terminal_model.h"

namespace velra::terminal {
namespace {

using testing::TerminalModel;

// Every cell of the model looks like the screen's: same glyph, and the colours that show.
void expect_model_shows(const TerminalModel& model, const TermScreen& screen) {
  // All mismatches are counted, but only the first five are described, so a wholly wrong screen
  // does not print 2000 messages. The counter moves only when a cell differs, as the && skips it
  // otherwise.
  int mismatches = 0;
  for (int row = 0; row < screen.rows; ++row) {
    for (int column = 0; column < screen.columns; ++column) {
      const TermCell want = screen.seen(row, column);
      const testing::ModelCell& got = model.at(row, column);
      if (!testing::shows_cell(got, want) && ++mismatches <= 5) {
        ADD_FAILURE() << "cell row " << row << " column " << column << ": glyph "
                      << static_cast<int>(want.glyph) << " got U+" << std::hex
                      << static_cast<std::uint32_t>(got.ch);
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
  // A right picture is not enough: the bytes that drew it must hold no control and no sequence the
  // model does not know.
  EXPECT_EQ(model.control_bytes(), 0);
  EXPECT_EQ(model.unknown_sequences(), 0);
}

void fill_article_rows(VgaDisplay& display, int first_line) {
  for (int row = 1; row <= 21; ++row) {
    // Each line its own letters, as prose is, with a ragged end.
    const int line = first_line + row - 1;
    const int length = 50 + (line * 7) % 25;
    for (int column = 0; column < 80; ++column) {
      const int letter = (line * 11 + column * 3) % 27;
      const char ch = column < length && letter < 26 ? static_cast<char>('a' + letter) : ' ';
      display.cell(row, column) = Cell{static_cast<std::uint8_t>(ch), 0x07};
    }
  }
}

// As 7 and 13 are odd, any 256 cells in a row hold each glyph code and each attribute once after
// the cut to eight bits; cell 37 gets glyph 259 - 256 = 3. With blink off, the attribute's top bit
// selects bright backgrounds, so all 16 are used.
VgaDisplay busy_display() {
  VgaDisplay display;
  for (int i = 0; i < 80 * 25; ++i) {
    display.cell(static_cast<std::size_t>(i)) =
        Cell{static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(i * 13)};
  }
  display.set_blink(false);
  return display;
}

TEST(FrameEncoder, FullPaintShowsEveryCellAtEachDepth) {
  const VgaDisplay display = busy_display();
  for (ColourDepth depth :
       {ColourDepth::direct_24, ColourDepth::indexed_256, ColourDepth::ansi_16}) {
    SCOPED_TRACE(static_cast<int>(depth));
    const TermScreen screen = compose_screen(display, {80, 25, depth, true});
    Pen pen;
    TerminalModel model(80, 25);
    // A null previous frame asks for a full paint, which must not count on anything the terminal
    // shows already.
    model.feed(encode_frame(nullptr, screen, {depth, true}, pen));
    expect_model_shows(model, screen);
  }
}

TEST(FrameEncoder, ChangedCellsOnlyBringTheTerminalToTheNextFrame) {
  VgaDisplay display;
  TermScreen shown = compose_screen(display, {80, 25, ColourDepth::direct_24, true});
  // The pen goes from frame to frame together with the terminal it describes, so both encodings
  // below share one.
  Pen pen;
  TerminalModel model(80, 25);
  model.feed(encode_frame(nullptr, shown, {}, pen));
  display.cell(3, 10) = Cell{'A', 0x1e};
  display.cell(3, 14) = Cell{'B', 0x1e};
  // Column 79 is the last one, where a terminal holds its wrap back until the next character.
  display.cell(20, 79) = Cell{'Z', 0x4f};
  const TermScreen next = compose_screen(display, {80, 25, ColourDepth::direct_24, true});
  const std::string bytes = encode_frame(&shown, next, {}, pen);
  model.feed(bytes);
  expect_model_shows(model, next);
  EXPECT_LT(bytes.size(), 150u);  // three cells, two cursor moves, three colour changes
  // Mode 2026 is synchronized output: a terminal that knows it holds the picture back until the
  // closing sequence, so no half-drawn frame is seen.
  EXPECT_TRUE(bytes.starts_with("\x1b[?2026h"));
  EXPECT_TRUE(bytes.ends_with("\x1b[?2026l"));
}

TEST(FrameEncoder, NothingIsSentWhenTheTerminalAlreadyShowsTheFrame) {
  const VgaDisplay display = busy_display();
  const TermScreen screen = compose_screen(display, {80, 25, ColourDepth::direct_24, true});
  Pen pen;
  // Only the pen matters here; it is left as it would be after the screen was painted. An
  // unchanged frame then gives an empty string, without even the synchronizing pair.
  encode_frame(nullptr, screen, {}, pen);
  EXPECT_EQ(encode_frame(&screen, screen, {}, pen), "");
}

TEST(FrameEncoder, DacChangeRepaintsTheCellsUsingTheEntry) {
  VgaDisplay display = busy_display();
  const TermScreen shown = compose_screen(display, {80, 25, ColourDepth::direct_24, true});
  Pen pen;
  TerminalModel model(80, 25);
  model.feed(encode_frame(nullptr, shown, {}, pen));
  // No glyph or attribute changes, only what colour 1 looks like, so the encoder has to compare
  // the resulting colours and not the cells' attribute numbers.
  display.write_dac(1, 10, 20, 30);  // colour 1, blue
  const TermScreen next = compose_screen(display, {80, 25, ColourDepth::direct_24, true});
  model.feed(encode_frame(&shown, next, {}, pen));
  expect_model_shows(model, next);
}

TEST(FrameEncoder, OneRowScrollOfTheViewerIsSentAsAScroll) {
  VgaDisplay display;
  fill_article_rows(display, 1);
  const TermScreen shown = compose_screen(display, {80, 25, ColourDepth::direct_24, true});
  Pen pen;
  TerminalModel model(80, 25);
  model.feed(encode_frame(nullptr, shown, {}, pen));
  // Sequences count rows from 1, so the region 2;22 is display rows 1 to 21. From the region's
  // top, M deletes lines and pulls the rest up, and L inserts lines and pushes them down; a count
  // of one is left out.
  const struct {
    const char* name;
    int first_line;
    const char* scroll;
  } cases[] = {{"down one line", 2, "\x1b[2;22r\x1b[2H\x1b[M"},
               {"down three lines", 4, "\x1b[2;22r\x1b[2H\x1b[3M"},
               {"up one line", 0, "\x1b[2;22r\x1b[2H\x1b[L"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the same shown frame, so the terminal and its pen are copied together;
    // carrying them over from the previous case would make shown untrue.
    TerminalModel scrolled = model;
    Pen scrolled_pen = pen;
    fill_article_rows(display, c.first_line);
    const TermScreen next = compose_screen(display, {80, 25, ColourDepth::direct_24, true});
    const std::string bytes = encode_frame(&shown, next, {}, scrolled_pen);
    EXPECT_NE(bytes.find(c.scroll), std::string::npos);
    scrolled.feed(bytes);
    expect_model_shows(scrolled, next);
    EXPECT_LT(bytes.size(), 300u);
  }
}

// The row a scroll brings in ends in blanks on the article's background: one erase in that
// colour where the terminal erases in colour, the blanks themselves where it does not (GNU
// screen). The background is not black, so an erase in the wrong colour would show.
TEST(FrameEncoder, RowScrolledInEndsInOneEraseInItsBackground) {
  VgaDisplay display;
  fill_article_rows(display, 1);
  for (int row = 1; row <= 21; ++row) {
    for (int column = 0; column < 80; ++column) display.cell(row, column).attr = 0x17;
  }
  const TermScreen shown = compose_screen(display, {80, 25, ColourDepth::direct_24, true});
  for (int row = 1; row <= 21; ++row) {
    const int line = row + 1;
    for (int column = 0; column < 80; ++column) {
      const int letter = (line * 11 + column * 3) % 27;
      const int length = 50 + (line * 7) % 25;
      const char ch = column < length && letter < 26 ? static_cast<char>('a' + letter) : ' ';
      display.cell(row, column) = Cell{static_cast<std::uint8_t>(ch), 0x17};
    }
  }
  const TermScreen next = compose_screen(display, {80, 25, ColourDepth::direct_24, true});
  for (const bool erase : {true, false}) {
    SCOPED_TRACE(erase ? "erases in colour" : "erases in default colours");
    EncoderOptions options;
    options.erase_in_colour = erase;
    Pen pen;
    TerminalModel model(80, 25);
    model.feed(encode_frame(nullptr, shown, options, pen));
    const std::string bytes = encode_frame(&shown, next, options, pen);
    ASSERT_NE(bytes.find("\x1b[M"), std::string::npos) << "sent as a scroll";
    // The check works both ways: the erase must be there with the option on and must be absent
    // with it off.
    EXPECT_EQ(bytes.find("\x1b[K") != std::string::npos, erase);
    model.feed(bytes);
    expect_model_shows(model, next);
  }
}

TEST(FrameEncoder, ScrollIsNotUsedWhenRowsDidNotMove) {
  VgaDisplay display;
  fill_article_rows(display, 1);
  const TermScreen shown = compose_screen(display, {80, 25, ColourDepth::direct_24, true});
  display.cell(5, 3).ch = 'X';
  const TermScreen next = compose_screen(display, {80, 25, ColourDepth::direct_24, true});
  Pen pen;
  const std::string bytes = encode_frame(&shown, next, {}, pen);
  // The letter r ends the sequence that sets a scroll region. Looking for the bare letter works
  // because the X is the one glyph that changed, so no article text needs sending.
  EXPECT_EQ(bytes.find('r'), std::string::npos);
}

TEST(FrameEncoder, ResizedScreenIsRepaintedWhole) {
  const VgaDisplay display = busy_display();
  const TermScreen small = compose_screen(display, {80, 25, ColourDepth::direct_24, true});
  const TermScreen large = compose_screen(display, {100, 30, ColourDepth::direct_24, true});
  Pen pen;
  TerminalModel model(100, 30);
  // The model never saw the small frame, so whatever the encoder left out as unchanged would be
  // missing from it.
  model.feed(encode_frame(&small, large, {}, pen));
  expect_model_shows(model, large);
}

// In a terminal larger than the screen the margins are sent with the first frame and again only
// when their colour changes: a frame costs the same whatever the terminal's size, and rows
// scrolled in get their margins back.
TEST(FrameEncoder, MarginsAreSentOnlyWhenTheyChange) {
  VgaDisplay display;
  fill_article_rows(display, 1);
  const ComposeOptions wide{203, 61, ColourDepth::direct_24, true};
  TermScreen shown = compose_screen(display, wide);
  Pen pen;
  TerminalModel model(203, 61);
  model.feed(encode_frame(nullptr, shown, {}, pen));
  expect_model_shows(model, shown);

  const struct {
    const char* name;
    void (*change)(VgaDisplay&);
    std::size_t most_bytes;
  } steps[] = {
      {"one cell",
       [](VgaDisplay& d) {
         // The next step's fill wipes this Q out. A scroll carries it from row 5 to row 4, so that
         // frame must also repair the cell there.
         d.cell(5, 5) = Cell{'Q', 0x1e};
       },
       100},
      {"a scroll", [](VgaDisplay& d) { fill_article_rows(d, 2); }, 800},
      {"a scroll back", [](VgaDisplay& d) { fill_article_rows(d, 1); }, 800},
      {"the overscan colour", [](VgaDisplay& d) { d.write_dac(0, 0, 0, 20); }, 1'000'000},
  };
  // The steps build on one another: each is encoded against the frame before it, and the scroll
  // back needs the scroll to have happened.
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    step.change(display);
    const TermScreen next = compose_screen(display, wide);
    const std::string bytes = encode_frame(&shown, next, {}, pen);
    EXPECT_LE(bytes.size(), step.most_bytes);
    model.feed(bytes);
    expect_model_shows(model, next);
    shown = next;
  }
}

// A full repaint clears the margins with erases in the margin colour where the terminal erases
// in colour, so it costs nearly the same at any size; GNU screen (no erase in colour) still
// gets blanks. Checked by the cells the model shows over a screen full of old text.
TEST(FrameEncoder, FullRepaintErasesTheMarginsInTheirColour) {
  VgaDisplay display;
  fill_article_rows(display, 1);
  display.write_dac(0, 10, 0, 20);  // the margins' colour, not the terminal's default
  Pen pen;
  // This size has no margins, so its cost is the baseline for the larger terminals.
  const std::size_t at_80x25 =
      encode_frame(nullptr, compose_screen(display, {80, 25, ColourDepth::direct_24, true}), {},
                   pen)
          .size();
  const struct {
    // One extra column, one extra row and both at once catch margins that are missed at the edges;
    // the last size is far larger than the picture.
    int columns, rows;
  } sizes[] = {{81, 25}, {80, 26}, {81, 26}, {120, 25}, {80, 40}, {203, 61}, {1000, 400}};
  for (const auto& size : sizes) {
    for (const bool erase : {true, false}) {
      SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows) +
                   (erase ? ", erases" : ", blanks"));
      TerminalModel model(size.columns, size.rows);
      // Whatever the terminal showed before: text in another colour everywhere.
      model.feed("\x1b[38;2;1;2;3;48;2;200;100;0m");
      for (int row = 0; row < size.rows; ++row) {
        // Each row is addressed by number, so the wrap held back at the end of a full row does not
        // matter.
        model.feed("\x1b[" + std::to_string(row + 1) + "H" + std::string(size.columns, 'X'));
      }
      const TermScreen screen =
          compose_screen(display, {size.columns, size.rows, ColourDepth::direct_24, true});
      EncoderOptions options;
      options.erase_in_colour = erase;
      Pen fresh;
      const std::string bytes = encode_frame(nullptr, screen, options, fresh);
      model.feed(bytes);
      expect_model_shows(model, screen);
      if (erase) {
        // At 1000x400 the margins are 400,000 - 2,000 = 398,000 cells. Blanks would cost at least
        // a byte each, so the 2048 spare bytes can be kept to only with erases.
        EXPECT_LE(bytes.size(), at_80x25 + 2048);
      }
    }
  }
}

TEST(FrameEncoder, EncodingAFrameIntoItsBuffersAppends) {
  const VgaDisplay display = busy_display();
  const TermScreen screen = compose_screen(display, {80, 25, ColourDepth::direct_24, true});
  FrameBuffers buffers;
  buffers.reserve();
  // This stands for output already waiting in the buffer, which the encoder must leave in place.
  buffers.out = "before";
  Pen pen;
  TerminalPalette palette;
  encode_frame(nullptr, screen, {}, pen, palette, buffers);
  // The first call has moved pen on, so the comparison needs a new one to start from the same
  // state.
  Pen fresh;
  EXPECT_EQ(buffers.out, "before" + encode_frame(nullptr, screen, {}, fresh));
  const std::size_t size = buffers.out.size();
  encode_frame(&screen, screen, {}, pen, palette, buffers);
  EXPECT_EQ(buffers.out.size(), size);  // nothing to send, nothing added
}

TEST(FrameEncoder, CursorIsShownOnlyWhereTheAdapterShowsIt) {
  VgaDisplay display;
  // Cells are numbered along the rows, 80 to a row, so this is row 5, column 7.
  display.set_cursor_cell(5 * 80 + 7);
  const TermScreen with_cursor = compose_screen(display, {80, 25, ColourDepth::direct_24, true});
  Pen pen;
  TerminalModel model(80, 25);
  model.feed(encode_frame(nullptr, with_cursor, {}, pen));
  EXPECT_TRUE(model.cursor_visible());
  EXPECT_EQ(model.cursor_row(), 5);
  EXPECT_EQ(model.cursor_column(), 7);
  // The high byte holds the start scan line, and its bit 0x20 turns the VGA cursor off; 0x0607 is
  // the same shape, shown.
  display.set_cursor_shape(0x2607);
  const TermScreen hidden = compose_screen(display, {80, 25, ColourDepth::direct_24, true});
  // The two frames differ in the cursor alone, which must still be enough for something to be
  // sent.
  model.feed(encode_frame(&with_cursor, hidden, {}, pen));
  EXPECT_FALSE(model.cursor_visible());
}

TEST(FrameEncoder, NoByteOfAnyCodeReachesTheTerminalAsAControl) {
  VgaDisplay display;
  // The first 256 cells hold each byte code once, including those below 0x20 and 0x7f, which a
  // terminal would obey instead of drawing.
  for (int i = 0; i < 256; ++i)
    display.cell(static_cast<std::size_t>(i)) = Cell{static_cast<std::uint8_t>(i), 0x07};
  for (bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8);
    const TermScreen screen = compose_screen(display, {80, 25, ColourDepth::direct_24, true});
    Pen pen;
    const std::string bytes = encode_frame(nullptr, screen, {ColourDepth::direct_24, utf8}, pen);
    for (char ch : bytes) {
      // A plain char may be signed, and UTF-8 bytes would then be negative and fail the comparison
      // with 0x20.
      const auto b = static_cast<unsigned char>(ch);
      // ESC is let through because it opens the encoder's own sequences. Carriage return and line
      // feed are not, so the cursor has to be moved by sequences too.
      EXPECT_TRUE(b >= 0x20 || b == 0x1b) << static_cast<int>(b);
      EXPECT_NE(b, 0x7f);
      if (!utf8) {
        // Without UTF-8 the whole output has to be seven-bit, whatever glyph a cell holds.
        EXPECT_LT(b, 0x80);
      }
    }
  }
}

}  // namespace
}  // namespace velra::terminal

namespace velra::terminal {
namespace {

// Random screens and random changes between them (moved bands of rows, scattered cells, a DAC
// entry, the cursor): whatever path the encoder takes, the terminal ends up showing the frame.
TEST(FrameEncoder, AnySequenceOfFramesLeavesTheTerminalShowingTheLast) {
  // One generator with a fixed seed serves all three depths, so a failure can be reproduced while
  // each depth still gets screens of its own.
  RandomGenerator random;
  random.set_seed(4242);
  for (ColourDepth depth :
       {ColourDepth::direct_24, ColourDepth::indexed_256, ColourDepth::ansi_16}) {
    SCOPED_TRACE(static_cast<int>(depth));
    VgaDisplay display;
    display.set_blink(false);
    for (std::size_t i = 0; i < 80 * 25; ++i) {
      display.cell(i) =
          Cell{static_cast<std::uint8_t>(random.random(256)),
               static_cast<std::uint8_t>(random.random(4) == 0 ? random.random(256) : 0x07)};
    }
    TerminalModel model(80, 25);
    Pen pen;
    TermScreen shown = compose_screen(display, {80, 25, depth, true});
    model.feed(encode_frame(nullptr, shown, {depth, true}, pen));
    int scrolls = 0;
    for (int step = 0; step < 60; ++step) {
      SCOPED_TRACE(step);
      // A band of rows moved by a few rows, as a scroll does.
      const int top = static_cast<int>(random.random(20));
      // The band has at least three rows and ends by row 24: the largest draw is 22 - top, and top
      // + 2 + 22 - top = 24.
      const int bottom =
          top + 2 + static_cast<int>(random.random(static_cast<std::uint32_t>(23 - top)));
      // Shifts run from -3 to 3. A positive one moves the text up, as each row takes its cells
      // from further down; zero leaves the band in place.
      const int shift = static_cast<int>(random.random(7)) - 3;
      // The rows are rewritten in place, so they are read from a copy. With a shift of -1, row 5
      // takes row 4, which the loop has just overwritten.
      std::vector<Cell> old(display.cells().begin(), display.cells().begin() + 80 * 25);
      for (int row = top; row <= bottom; ++row) {
        const int from = row + shift;
        for (int column = 0; column < 80; ++column) {
          // A source row off the screen, such as row 23 with shift 3 giving 26, is filled with new
          // cells, like a line scrolled in.
          display.cell(row, column) = from >= 0 && from < 25
                                          ? old[static_cast<std::size_t>(from * 80 + column)]
                                          : Cell{'~', 0x1f};
        }
      }
      for (std::uint32_t n = random.random(30); n > 0; --n) {
        display.cell(random.random(80 * 25)) = Cell{static_cast<std::uint8_t>(random.random(256)),
                                                    static_cast<std::uint8_t>(random.random(256))};
      }
      if (random.random(4) == 0) {
        display.write_dac(static_cast<int>(random.random(64)), static_cast<int>(random.random(64)),
                          static_cast<int>(random.random(64)), static_cast<int>(random.random(64)));
      }
      display.set_cursor_shape(random.random(3) == 0 ? 0x0607 : 0x2607);
      display.set_cursor_cell(random.random(80 * 25));
      TermScreen next = compose_screen(display, {80, 25, depth, true});
      const std::string bytes = encode_frame(&shown, next, {depth, true}, pen);
      // A scroll sets its region and moves the cursor straight after, as in "\x1b[2;22r\x1b[2H",
      // and this looks for that join.
      if (bytes.find("r\x1b[") != std::string::npos) ++scrolls;
      model.feed(bytes);
      expect_model_shows(model, next);
      EXPECT_EQ(model.cursor_visible(), next.cursor_visible);
      // The cell comparison does not cover the cursor, so it is checked here, and its place counts
      // only while it is visible.
      if (next.cursor_visible) {
        EXPECT_EQ(model.cursor_row(), next.cursor_row);
        EXPECT_EQ(model.cursor_column(), next.cursor_column);
      }
      shown = std::move(next);
      // After a failure the terminal no longer shows the frame that the next step is encoded
      // against, so later steps would only repeat the error.
      if (::testing::Test::HasFailure()) return;
    }
    EXPECT_GT(scrolls, 5);  // the scroll path was taken, not only cell writes
  }
}

}  // namespace
}  // namespace velra::terminal
