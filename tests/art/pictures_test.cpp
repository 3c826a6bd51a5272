// SPDX-License-Identifier: GPL-2.0-or-later
// The places and texts of the built-in pictures that the program writes over or relies on.
#include "art/pictures.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <memory>
#include <string>

#include "screen/screen_decoder.h"

namespace velra::art {
namespace {

// Stands for memory the decoder has not touched. A picture that really drew character 1 in 0x5a
// would count as unwritten there.
constexpr Cell marker{0x01, 0x5a};

// A picture decoded over marked memory at row 0; rows and columns from 1 as on screen.
class Picture {
 public:
  explicit Picture(std::span<const std::uint8_t> image) : display_(std::make_unique<VgaDisplay>()) {
    for (Cell& cell : display_->cells()) cell = marker;
    decode_screen(*display_, image, 0);
  }
  Cell at(int row, int column) const { return display_->cell(row - 1, column - 1); }
  bool written(int row, int column) const { return at(row, column) != marker; }
  // Unwritten, or a blank on black: nothing shows there.
  bool empty(int row, int column) const {
    // The foreground is ignored, as a blank shows just its background: 0x20 in 0x0f is empty, 0x20
    // in 0x70 is not. Bit 7 counts as background here, so 0x20 in 0x80 is not empty either.
    const Cell cell = at(row, column);
    return cell == marker || (cell.ch == 0x20 && (cell.attr & 0xf0) == 0);
  }
  // Unwritten cells read as blanks, so the marker's character does not turn up in a comparison.
  // Codes above 127 go through the same cast to char as in glyph(), which makes the two
  // comparable.
  std::string text(int row, int column, int length) const {
    std::string out;
    for (int c = column; c < column + length; ++c) {
      out.push_back(written(row, c) ? static_cast<char>(at(row, c).ch) : ' ');
    }
    return out;
  }
  int fg(int row, int column) const { return at(row, column).attr & 0x0f; }

 private:
  std::unique_ptr<VgaDisplay> display_;
};

struct Named {
  const char* name;
  std::span<const std::uint8_t> (*image)();
};
// The order matters: tests below pick entries by index, 0 and 4 for the pictures shown before
// blinking is off, 5 and 6 for the exit art.
constexpr Named all_pictures[] = {{"main_screen", main_screen},     {"viewer_frame", viewer_frame},
                                  {"help_page", help_page},         {"notes_page", notes_page},
                                  {"intro_picture", intro_picture}, {"exit_art_a", exit_art_a},
                                  {"exit_art_b", exit_art_b}};

std::string glyph(std::uint8_t code) {
  return std::string(1, static_cast<char>(code));
}

TEST(Pictures, EachStaysWithinItsTwentyFiveRows) {
  for (const Named& n : all_pictures) {
    SCOPED_TRACE(n.name);
    const Picture picture(n.image());
    for (int row = 26; row <= 30; ++row)
      for (int c = 1; c <= 80; ++c) ASSERT_FALSE(picture.written(row, c)) << row << "," << c;
  }
}

TEST(Pictures, RowTwentyFiveCarriesNoText) {
  // A terminal of 24 rows shows rows 1-24 only: whatever a person must read stays above.
  for (const Named& n : all_pictures) {
    SCOPED_TRACE(n.name);
    const Picture picture(n.image());
    for (int c = 1; c <= 80; ++c) {
      // isalnum needs a value from 0 to 255, which the unsigned type keeps for codes above 127; a
      // plain char could be negative.
      const std::uint8_t ch = picture.written(25, c) ? picture.at(25, c).ch : ' ';
      EXPECT_FALSE(std::isalnum(ch)) << "column " << c;
    }
  }
}

TEST(Pictures, ShownBeforeBlinkingIsOffTheyUseNoBit7) {
  // The intro and the main screen appear while attribute bit 7 still means blink.
  for (const Named& n : {all_pictures[0], all_pictures[4]}) {
    SCOPED_TRACE(n.name);
    const Picture picture(n.image());
    for (int row = 1; row <= 25; ++row)
      for (int c = 1; c <= 80; ++c)
        if (picture.written(row, c)) {
          ASSERT_EQ(picture.at(row, c).attr & 0x80, 0) << row << "," << c;
        }
  }
}

TEST(MainScreen, ScrollTrackHasItsTrianglesBlocksAndThumb) {
  const Picture picture(main_screen());
  EXPECT_EQ(picture.at(10, 71), (Cell{30, 0x70}));  // up triangle, black on light grey
  EXPECT_EQ(picture.at(18, 71), (Cell{31, 0x70}));
  EXPECT_EQ(picture.at(12, 71).ch, 178);  // the art's own thumb, erased by the menu
  for (int row = 10; row <= 18; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(picture.at(row, 70).ch, 219);
    EXPECT_EQ(picture.at(row, 72).ch, 219);
  }
  for (int row = 11; row <= 17; ++row) {
    SCOPED_TRACE(row);
    // The yellow thumb must stand out from the track it moves in.
    EXPECT_NE(picture.at(row, 71).ch, 219);
  }
}

TEST(MainScreen, ListAreaAndTagPlacesAreLeftFree) {
  const Picture picture(main_screen());
  // The title of entry n stands on row 8 + n from column 13, so these eleven rows take entry 1 on
  // row 9 to entry 11 on row 19.
  for (int row = 9; row <= 19; ++row)
    for (int c = 13; c <= 54; ++c) ASSERT_TRUE(picture.empty(row, c)) << row << "," << c;
  for (const int c : {1, 2, 3, 4, 5, 6, 7, 8, 9, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80})
    EXPECT_TRUE(picture.empty(2, c)) << c;
}

TEST(MainScreen, PlaceholderLabelsLieInsideTheSpansTheMenuBlanks) {
  const Picture picture(main_screen());
  struct Label {
    int row, first, last;
    std::string text;
  };
  const Label labels[] = {{22, 25, 56, "[ t i t l e ]"}, {24, 33, 49, "[ a u t h o r ]"}};
  for (const Label& label : labels) {
    SCOPED_TRACE(label.text);
    const std::string span = picture.text(label.row, label.first, label.last - label.first + 1);
    const auto at = span.find(label.text);
    // A label that crosses the edge of its span is not found. The test has to stop then, as
    // replace() throws when given npos as its position.
    ASSERT_NE(at, std::string::npos) << "'" << span << "'";
    // Nothing else of the picture in the span: the menu's blanks must remove the label whole.
    std::string rest = span;
    rest.replace(at, label.text.size(), label.text.size(), ' ');
    EXPECT_EQ(rest.find_first_not_of(' '), std::string::npos) << "'" << span << "'";
  }
}

// The rank of a bar colour on its ramp: green 0, dark grey 1, light grey 2, white 3.
double mean_rank(const Picture& picture, int row, int first, int last) {
  double sum = 0;
  for (int c = first; c <= last; ++c) {
    const int fg = picture.fg(row, c);
    // Any other colour, an unwritten cell's 10 included, counts -100, which outweighs the widest
    // span used here: 26 white cells and one stray one give 78 - 100 = -22, so the mean falls
    // below 0.
    sum += fg == 2 ? 0 : fg == 8 ? 1 : fg == 7 ? 2 : fg == 15 ? 3 : -100;
  }
  return sum / (last - first + 1);
}

TEST(ViewerFrame, TopBarCarriesTheLabelBetweenHalfBlocks) {
  const Picture picture(viewer_frame());
  for (int c = 1; c <= 80; ++c) {
    SCOPED_TRACE(c);
    if (c >= 36 && c <= 44) continue;
    EXPECT_EQ(picture.at(22, c).ch, 220);
  }
  EXPECT_EQ(picture.at(22, 36).ch, 221);
  EXPECT_EQ(picture.at(22, 44).ch, 222);
  EXPECT_EQ(picture.text(22, 37, 7), glyph(254) + "Velra" + glyph(254));
}

TEST(ViewerFrame, BarsRunGreenThroughDarkGreyToWhiteAndBack) {
  const Picture picture(viewer_frame());
  EXPECT_EQ(picture.fg(22, 1), 2);
  EXPECT_EQ(picture.fg(22, 80), 15);
  EXPECT_EQ(picture.fg(25, 1), 15);
  EXPECT_EQ(picture.fg(25, 80), 2);
  // Spans are compared by their means, so colours may be mixed within a span as long as the mean
  // rises from left to right. The label's columns 36 to 44 are left out.
  EXPECT_LT(mean_rank(picture, 22, 1, 26), mean_rank(picture, 22, 27, 35));
  EXPECT_LT(mean_rank(picture, 22, 45, 53), mean_rank(picture, 22, 54, 80));
  int dark_grey = 0;
  // The middle without the label is 27 to 35 and 45 to 53, 18 cells, so more than 9 is over half.
  // The condition adds 1 for a dark grey cell and 0 otherwise.
  for (int c = 27; c <= 53; ++c) dark_grey += (c < 36 || c > 44) && picture.fg(22, c) == 8;
  EXPECT_GT(dark_grey, 9);  // most of the middle, beside the label
  EXPECT_GT(mean_rank(picture, 25, 1, 26), mean_rank(picture, 25, 27, 53));
  EXPECT_GT(mean_rank(picture, 25, 27, 53), mean_rank(picture, 25, 54, 80));
  for (int c = 1; c <= 80; ++c) EXPECT_EQ(picture.at(25, c).ch, 223) << c;
}

TEST(ViewerFrame, StatusRowsHoldTheirLabelsAndLeaveTheFieldsFree) {
  const Picture picture(viewer_frame());
  for (const int row : {23, 24}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(picture.at(row, 1).ch, 219);
    EXPECT_EQ(picture.at(row, 80).ch, 219);
  }
  // " viewing: " fills columns 2 to 11, so the key's field starts at 12; " line: " fills 2 to 8,
  // so the position starts at 9.
  EXPECT_EQ(picture.text(23, 2, 10), " viewing: ");
  for (int c = 12; c <= 79; ++c) EXPECT_TRUE(picture.empty(23, c)) << c;  // the key goes here
  EXPECT_EQ(picture.text(24, 2, 7), " line: ");
  for (int c = 9; c <= 63; ++c) EXPECT_TRUE(picture.empty(24, c)) << c;  // the position
  EXPECT_EQ(picture.text(24, 64, 2), glyph(254) + "[");
  const std::string closing = {']', static_cast<char>(254)};
  EXPECT_EQ(picture.text(24, 77, 2), closing);
}

TEST(ViewerFrame, TextRowsAreEmpty) {
  const Picture picture(viewer_frame());
  for (int row = 1; row <= 21; ++row)
    for (int c = 1; c <= 80; ++c) ASSERT_TRUE(picture.empty(row, c)) << row << "," << c;
}

TEST(HelpPage, IntroductionLinesStandAtColumnFour) {
  const Picture picture(help_page());
  // Compared character by character, spelling included, so a change of wording has to be made here
  // and in the picture together. The first line has 76 characters and reaches column 79.
  const char* lines[] = {
      "using the main interface is simple; just use your arrow keys to move through",
      "the list of availible files.  press [enter] to view a file; the file viewer",
      "will appear, and here you can use the following keys to view the article:"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const std::string line = lines[i];
    EXPECT_EQ(picture.text(10 + i, 1, 3), "   ");
    EXPECT_EQ(picture.text(10 + i, 4, static_cast<int>(line.size())), line);
  }
  for (int c = 1; c <= 80; ++c) EXPECT_EQ(picture.at(8, c).ch, 220) << c;
}

TEST(HelpPage, KeysInTheirBracketsAndColours) {
  const Picture picture(help_page());
  struct Key {
    int row;
    std::string name, description;
  };
  // Row 21 is missing here because it holds a note, not a key; it is checked at the end.
  const Key keys[] = {
      {14, glyph(24), "up arrow; scrolls up"},
      {15, glyph(25), "down arrow; scrolls down"},
      {16, "pgup", "scrolls up one page"},
      {17, "pgdn", "scrolls down one page"},
      {18, "home", "top of article"},
      {19, "end", "bottom of article"},
      {20, "tab", "toggle auto colorization"},
      {22, "<-", "left arrow; changes autocolor scheme"},
      {23, "->", "right arrow; changes autocolor scheme"},
      {24, "esc", "quits to main, from there quits to DOS."},
  };
  for (const Key& key : keys) {
    SCOPED_TRACE(key.row);
    const int name_length = static_cast<int>(key.name.size());
    // '[' stands in column 23, the name from 24 and ']' straight after it: for "pgup" the name is
    // in 24 to 27 and the bracket in 28.
    EXPECT_EQ(picture.text(key.row, 23, name_length + 2), "[" + key.name + "]");
    EXPECT_EQ(picture.fg(key.row, 23), 15);
    for (int c = 24; c < 24 + name_length; ++c) EXPECT_EQ(picture.fg(key.row, c), 11);
    EXPECT_EQ(picture.fg(key.row, 24 + name_length), 3);
    const int length = static_cast<int>(key.description.size());
    EXPECT_EQ(picture.text(key.row, 34, length), key.description);
    // A longer text with the same start would pass the comparison above; the empty cell after it
    // rules that out.
    EXPECT_TRUE(picture.empty(key.row, 34 + length));
    EXPECT_EQ(picture.fg(key.row, 34), 11);
    for (int c = 35; c < 34 + length; ++c)
      if (picture.at(key.row, c).ch != ' ') {
        EXPECT_EQ(picture.fg(key.row, c), 3) << c;
      }
  }
  EXPECT_EQ(picture.text(21, 35, 40), ":use only when file uses no pipe codes!:");
}

TEST(NotesPage, HeadingIsCentredBetweenRules) {
  const Picture picture(notes_page());
  const std::string heading = "Velra Programmer's Notes";
  const std::string row = picture.text(2, 1, 80);
  const auto first = row.find_first_not_of(' ');
  const auto last = row.find_last_not_of(' ');
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(row.substr(first, last - first + 1), heading);
  // first is the left margin and 79 - last the right one. The heading's 24 characters leave 56
  // blanks, so the margins differ by an even number and a limit of 1 admits 28 and 28 alone. The
  // casts come before the subtraction, which could wrap round in an unsigned type.
  EXPECT_LE(std::abs(static_cast<int>(first) - static_cast<int>(79 - last)), 1);
  for (const int rule_row : {1, 3}) {
    int dashes = 0;
    for (int c = 1; c <= 80; ++c) dashes += picture.at(rule_row, c).ch == 196;
    EXPECT_GT(dashes, 40) << rule_row;
  }
}

TEST(NotesPage, NotesCoverTheLineLimitPipeCodesAndReports) {
  const Picture picture(notes_page());
  std::string body;
  // The newline keeps rows apart, so a phrase such as "Pipe codes" has to stand whole on one row
  // to be found.
  for (int row = 4; row <= 25; ++row) body += picture.text(row, 1, 80) + "\n";
  for (const char* needle : {"1200", "ANSI", "Pipe codes", "comes out wrong", "Thanks"})
    EXPECT_NE(body.find(needle), std::string::npos) << needle;
}

TEST(ExitArt, WhiteOnBlackWithTheCreditRowsBlank) {
  struct Case {
    Named picture;
    int first_row, last_row;
  };
  const Case cases[] = {{all_pictures[5], 1, 12}, {all_pictures[6], 2, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture.name);
    const Picture picture(c.picture.image());
    int drawn = 0;
    for (int row = 1; row <= 25; ++row) {
      for (int col = 1; col <= 80; ++col) {
        const Cell cell = picture.at(row, col);
        // Blanks on black are skipped first, so their foreground may be anything; a blank on
        // another background is not empty and fails the attribute check.
        if (picture.empty(row, col)) continue;
        ASSERT_TRUE(row >= c.first_row && row <= c.last_row) << row << "," << col;
        ASSERT_EQ(cell.attr, 0x0f) << row << "," << col;
        // Letters and punctuation only: no blocks, no line drawing.
        ASSERT_TRUE(cell.ch >= 0x20 && cell.ch < 0x7f) << row << "," << col;
        ++drawn;
      }
    }
    // Without a least number of drawn cells, a picture that shows nothing would pass the loops
    // above.
    EXPECT_GT(drawn, 200);
  }
}

TEST(ExitArt, ArtANamesThePackOnRowsFourToElevenAndSignsRowOne) {
  const Picture picture(exit_art_a());
  EXPECT_EQ(picture.text(1, 1, 76).find_first_not_of(' '), std::string::npos);
  EXPECT_EQ(picture.text(1, 77, 4).find(' '), std::string::npos);
  for (const int row : {2, 3}) EXPECT_EQ(picture.text(row, 1, 80), std::string(80, ' '));
  for (int row = 4; row <= 11; ++row) {
    const std::string text = picture.text(row, 1, 80);
    EXPECT_NE(text.find('$'), std::string::npos) << row;
  }
}

TEST(Logo, HoldsEveryPixelOfItsTenByThirtyOneColumns) {
  const auto pixels = logo_pixels();
  ASSERT_EQ(pixels.size(), 3410u);
  // Pixels are stored column by column, 31 to a column: x = 2, y = 5 is at 67. The size checked
  // above, 3410 = 110 * 31, keeps these indexes in range.
  auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(x * 31 + y)]; };
  // On black: the edges carry at most the faint blue of the glow, the strokes reach white.
  for (int x = 0; x < 110; ++x) {
    // Up to 86 the palette has no red or green, so the brightest pixel allowed at the top and
    // bottom edges is 86, with blue 86 / 4 = 21.
    EXPECT_LT(at(x, 0), 87) << x;
    EXPECT_LT(at(x, 30), 87) << x;
  }
  for (int y = 0; y < 31; ++y) {
    EXPECT_EQ(at(0, y), 0) << y;
    EXPECT_EQ(at(109, y), 0) << y;
  }
  int bright = 0;
  // Value 230 is near white in the palette: about 42 red, 54 green and 57 blue of 63.
  for (const std::uint8_t value : pixels) bright += value >= 230;
  EXPECT_GT(bright, 40);
}

TEST(LogoPalette, RampsThroughItsFixedPoints) {
  const auto dac = logo_palette();
  auto r = [&](int i) { return int(dac[static_cast<std::size_t>(i * 3)]); };
  auto g = [&](int i) { return int(dac[static_cast<std::size_t>(i * 3 + 1)]); };
  auto b = [&](int i) { return int(dac[static_cast<std::size_t>(i * 3 + 2)]); };
  for (int i = 0; i < 256; ++i) {
    SCOPED_TRACE(i);
    // The last two entries are both full white. They are taken out first because the formulas
    // below run past the top at 255, where green would come to 63.75.
    if (i >= 254) {
      EXPECT_EQ(r(i), 63);
      EXPECT_EQ(g(i), 63);
      EXPECT_EQ(b(i), 63);
      continue;
    }
    EXPECT_EQ(b(i), i / 4);
    // Green joins the blue after 86 and reaches 63 at 253. The tolerance of 0.5 takes the whole
    // number nearest the line: entry 170 gives 31.69, so 32.
    if (i <= 86)
      EXPECT_EQ(g(i), 0);
    else
      EXPECT_NEAR(g(i), 63.0 * (i - 86) / (253 - 86), 0.5);
    // Red comes last, from 181 to 254: entry 253 gives 63 * 72 / 73 = 62.14, hence the 62 below.
    if (i <= 181)
      EXPECT_EQ(r(i), 0);
    else
      EXPECT_NEAR(r(i), 63.0 * (i - 181) / (254 - 181), 0.5);
  }
  EXPECT_EQ(g(253), 63);
  EXPECT_EQ(r(253), 62);
}

}  // namespace
}  // namespace velra::art
