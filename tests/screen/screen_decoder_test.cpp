// SPDX-License-Identifier: GPL-2.0-or-later
#include "screen/screen_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "art/pictures.h"

namespace velra {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A display whose every cell holds a marker, so untouched cells are easy to tell.
std::unique_ptr<VgaDisplay> marked_display() {
  auto display = std::make_unique<VgaDisplay>();
  for (Cell& cell : display->cells()) cell = Cell{'.', 0x5a};
  return display;
}

// Must stay equal to the cell marked_display fills in, or the checks for untouched cells would
// fail.
constexpr Cell marker{'.', 0x5a};

TEST(ScreenDecoder, NewLineThenBlankRunAndCharacterInWhiteOnBlack) {
  auto display = marked_display();
  // 15 sets the foreground, 16 sets the background to 0, 24 moves to the next row, 25 with operand
  // 3 writes four blanks, and 65 is a plain character that lands in column 4.
  const Bytes image = {15, 16, 24, 25, 3, 65};
  decode_screen(*display, image, 0);
  for (int column = 0; column < 4; ++column) {
    SCOPED_TRACE(column);
    EXPECT_EQ(display->cell(1, column), (Cell{0x20, 0x0f}));
  }
  EXPECT_EQ(display->cell(1, 4), (Cell{65, 0x0f}));
  EXPECT_EQ(display->cell(1, 5), marker);
  for (int column = 0; column < 80; ++column) EXPECT_EQ(display->cell(0, column), marker);
}

TEST(ScreenDecoder, RunCountsAreOneMoreThanTheOperand) {
  struct Case {
    const char* name;
    Bytes image;
    int written;
    std::uint8_t ch;
  };
  // A run is not bounded by the row: 256 cells fill three rows and 16 cells of the fourth, so the
  // cells are checked by linear index. With no colour code before it the run gets attribute 0x00.
  const Case cases[] = {
      {"char run k=0", {0x1a, 0, 'x'}, 1, 'x'},
      {"char run k=255", {0x1a, 255, 'x'}, 256, 'x'},
      {"blank run k=0", {0x19, 0}, 1, 0x20},
      {"blank run k=255", {0x19, 255}, 256, 0x20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto display = marked_display();
    decode_screen(*display, c.image, 0);
    for (int i = 0; i < c.written; ++i) {
      ASSERT_EQ(display->cell(static_cast<std::size_t>(i)), (Cell{c.ch, 0x00})) << i;
    }
    EXPECT_EQ(display->cell(static_cast<std::size_t>(c.written)), marker);
  }
}

TEST(ScreenDecoder, RunCharacterBelowSpaceIsWrittenUnchanged) {
  // Outside a run 24, 25 and 0x1a are codes of their own. The 'z' after the run shows that the
  // glyph byte was used up as the operand and not decoded again.
  const std::uint8_t glyphs[] = {24, 25, 30, 31, 0, 0x1a};
  for (const std::uint8_t glyph : glyphs) {
    SCOPED_TRACE(static_cast<int>(glyph));
    auto display = marked_display();
    const Bytes image = {0x07, 0x1a, 1, glyph, 'z'};
    decode_screen(*display, image, 3);
    EXPECT_EQ(display->cell(3, 0), (Cell{glyph, 0x07}));
    EXPECT_EQ(display->cell(3, 1), (Cell{glyph, 0x07}));
    EXPECT_EQ(display->cell(3, 2), (Cell{'z', 0x07}));
  }
}

TEST(ScreenDecoder, ColourCodesChangeOnlyTheirOwnBits) {
  auto display = marked_display();
  // fg 14, bg 5, bit 7 on, then a new bg keeps bit 7 and fg, a new fg keeps the rest.
  const Bytes image = {14, 0x15, 0x1b, 'a', 0x12, 'b', 0x03, 'c', 0x1b, 'd', 0x1b, 0x1b, 'e'};
  // The attribute goes 0x0e, 0x5e, 0xde for 'a'; 0x12 replaces bits 4-6 to give 0xae, 0x03 the low
  // four bits to give 0xa3, and 0x1b flips bit 7 to give 0x23.
  decode_screen(*display, image, 0);
  EXPECT_EQ(display->cell(0, 0), (Cell{'a', 0xde}));
  EXPECT_EQ(display->cell(0, 1), (Cell{'b', 0xae}));
  EXPECT_EQ(display->cell(0, 2), (Cell{'c', 0xa3}));
  EXPECT_EQ(display->cell(0, 3), (Cell{'d', 0x23}));
  EXPECT_EQ(display->cell(0, 4), (Cell{'e', 0x23}));  // two toggles restore the attribute
}

TEST(ScreenDecoder, IgnoredCodesWriteNothing) {
  auto display = marked_display();
  const Bytes image = {0x1c, 0x1d, 0x1e, 0x1f, 'q'};
  decode_screen(*display, image, 0);
  EXPECT_EQ(display->cell(0, 0), (Cell{'q', 0x00}));
  EXPECT_EQ(display->cell(0, 1), marker);
}

TEST(ScreenDecoder, NewLineFollowsTheLineStartNotAnOverlongRow) {
  auto display = marked_display();
  Bytes image = {0x1a, 89, '#', 0x18, 'n'};  // 90 cells: row 0 and 10 cells of row 1
  decode_screen(*display, image, 0);
  // The 90th cell has index 89, which is row 1, column 9. The new line counts 80 cells from the
  // start of row 0, so 'n' goes to row 1 and not row 2.
  EXPECT_EQ(display->cell(1, 9), (Cell{'#', 0x00}));
  EXPECT_EQ(display->cell(1, 0), (Cell{'n', 0x00}));  // the new line overwrites the overflow
  EXPECT_EQ(display->cell(1, 10), marker);
  EXPECT_EQ(display->cell(2, 0), marker);
}

TEST(ScreenDecoder, DecodingAtRow25LeavesTheVisibleRowsAlone) {
  auto display = marked_display();
  Bytes image = {0x0f, 0x19, 79};
  // Each run of 80 blanks ends where the next row begins, and the new line leads to that same
  // place, so 25 runs fill rows 25-49 without a gap.
  for (int r = 0; r < 24; ++r) {
    image.push_back(0x18);
    image.insert(image.end(), {0x19, 79});
  }
  decode_screen(*display, image, 25);
  for (int r = 0; r < 25; ++r)
    for (int column = 0; column < 80; ++column) ASSERT_EQ(display->cell(r, column), marker);
  for (int r = 25; r < 50; ++r)
    for (int column = 0; column < 80; ++column)
      ASSERT_EQ(display->cell(r, column), (Cell{0x20, 0x0f}));
  EXPECT_EQ(display->cell(50, 0), marker);
}

TEST(ScreenDecoder, EmptyImageWritesNothing) {
  auto display = marked_display();
  decode_screen(*display, {}, 0);
  for (const Cell& cell : display->cells()) ASSERT_EQ(cell, marker);
}

TEST(ScreenDecoder, ImageCutInsideARunStopsWithoutReadingPastItsEnd) {
  // The bytes after the cut are in the buffer, so reading them would show as written cells;
  // each image is also copied to an exact-size heap block so the sanitizer sees an overread.
  struct Case {
    const char* name;
    Bytes buffer;
    std::size_t length;
    int whole_cells;
  };
  // `length` is what the decoder is given, and `whole_cells` counts the characters before the cut
  // run. Had the bytes beyond the cut been read, a run of ten more cells would appear, well inside
  // the 20 that are checked.
  const Case cases[] = {
      {"blank run without its count", {'a', 0x19, 9}, 2, 1},
      {"char run without its count", {'a', 0x1a, 9, 'x'}, 2, 1},
      {"char run without its character", {'a', 'b', 0x1a, 9, 'x'}, 4, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto exact = std::make_unique<std::uint8_t[]>(c.length);
    std::copy_n(c.buffer.begin(), c.length, exact.get());
    auto display = marked_display();
    decode_screen(*display, std::span<const std::uint8_t>(exact.get(), c.length), 0);
    for (int i = 0; i < c.whole_cells; ++i) EXPECT_NE(display->cell(0, i), marker);
    for (int i = c.whole_cells; i < 20; ++i) EXPECT_EQ(display->cell(0, i), marker) << i;
  }
}

TEST(ScreenDecoder, WritesPastTheEndOfCellMemoryWrapLikeTheAdapter) {
  auto display = marked_display();
  const Bytes image = {0x1a, 99, 'w'};
  decode_screen(*display, image, VgaDisplay::row_count);  // 204 * 80 = 16320: 64 cells left
  const auto cells = display->cells();
  // The run has 100 cells: 64 fill indexes 16320-16383 and the other 36 go on at 0-35, so 36 is
  // the first untouched one.
  EXPECT_EQ(cells[16320], (Cell{'w', 0x00}));
  EXPECT_EQ(cells[16383], (Cell{'w', 0x00}));
  EXPECT_EQ(cells[35], (Cell{'w', 0x00}));
  EXPECT_EQ(cells[36], marker);
}

TEST(ScreenDecoder, EveryCutOfABuiltInPictureDecodesOnlyWhatItHolds) {
  // Each cut is copied to a block of exactly its size, so any read past it trips the sanitizer;
  // whatever a cut writes must be what the whole picture writes there.
  const std::span<const std::uint8_t> pictures[] = {art::main_screen(), art::help_page(),
                                                    art::exit_art_b()};
  for (const auto picture : pictures) {
    auto whole = marked_display();
    decode_screen(*whole, picture, 0);
    auto cut_display = std::make_unique<VgaDisplay>();
    for (std::size_t length = 0; length < picture.size(); ++length) {
      SCOPED_TRACE(length);
      auto cut = std::make_unique<std::uint8_t[]>(length);
      std::copy_n(picture.begin(), length, cut.get());
      // One display serves all cuts, so the 25 rows are marked again before each; leftovers of the
      // previous cut would otherwise pass for this one's output.
      for (std::size_t i = 0; i < 2000; ++i) cut_display->cell(i) = marker;
      decode_screen(*cut_display, std::span<const std::uint8_t>(cut.get(), length), 0);
      for (std::size_t i = 0; i < 2000; ++i) {
        const Cell got = cut_display->cell(i);
        // Cells still marked are passed over, since a cut may stop before them. The comparison
        // holds only for pictures that don't rewrite a cell with another value later, because a
        // shorter cut would show the earlier one.
        if (got != marker) {
          ASSERT_EQ(got, whole->cell(i)) << "cell " << i;
        }
      }
    }
  }
}

}  // namespace
}  // namespace velra
