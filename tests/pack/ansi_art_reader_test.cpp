// SPDX-License-Identifier: GPL-2.0-or-later
// ANSI art read into cells as DOS's ANSI driver draws it, and what velra cannot show noted
// at the byte that asks for it.
#include "pack/ansi_art_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velra::pack {
namespace {

// A SAUCE record for character art: title, author, width, and the iCE colours flag.
std::string sauce(std::string_view title, std::string_view author, int width, bool ice = false) {
  SauceRecord record;
  record.title = title;
  record.author = author;
  // The record's width field has 16 bits, so 65535 is the widest art a test can ask for.
  record.width = static_cast<std::uint16_t>(width);
  record.ice_colours = ice;
  return sauce_bytes(record, 0, "20261225");
}

// One cell to look at after reading. Row and column count from 0, while the cursor sequences count
// from 1: a character placed by 3;5H is probed at row 2, column 4.
struct Probe {
  int row;
  int column;
  char ch;
  int fg;
  int bg;
};

// Only the probed cells are compared, but the list of rules must match in full. An empty list
// therefore claims that the bytes raise no note.
struct DrawCase {
  const char* name;
  std::string bytes;
  std::vector<Probe> probes;
  std::vector<std::string_view> rules;  // the notes expected, in order
};

TEST(AnsiArtReader, EverySequenceDrawsWhereTheDriverDrawsIt) {
  // Expected colours use the PC's numbering, where 1 is blue and 4 is red, while SGR has red as 1
  // and blue as 4: code 31 gives 4 and code 36 gives 3. Bold adds 8 to the foreground, so 33 gives
  // 6, or 14 with bold. Swapping that 14 into the background shows 6, because backgrounds keep
  // only the dark eight, and leaves a note. Some literals are split after an escape because a hex
  // escape takes in every hex digit that follows: written unbroken, the 7 or the A would become
  // part of it.
  const std::vector<DrawCase> cases = {
      {"plain text, light grey on black", "AB", {{0, 0, 'A', 7, 0}, {0, 1, 'B', 7, 0}}, {}},
      {"SGR 30-37 in ANSI's order, red first",
       "\x1b[31mR\x1b[34mB\x1b[36mC",
       {{0, 0, 'R', 4, 0}, {0, 1, 'B', 1, 0}, {0, 2, 'C', 3, 0}},
       {}},
      {"SGR 40-47 backgrounds", "\x1b[41mR\x1b[46mC", {{0, 0, 'R', 7, 4}, {0, 1, 'C', 7, 3}}, {}},
      {"SGR 1 brightens the foreground",
       "\x1b[1;33mY\x1b[32mG",
       {{0, 0, 'Y', 14, 0}, {0, 1, 'G', 10, 0}},
       {}},
      {"SGR 0 resets colours and bold",
       "\x1b[1;31;44mA\x1b[0mB\x1b[mC",
       {{0, 0, 'A', 12, 1}, {0, 1, 'B', 7, 0}, {0, 2, 'C', 7, 0}},
       {}},
      {"SGR 90-97 are the bright foregrounds",
       "\x1b[92mG\x1b[39mD",
       {{0, 0, 'G', 10, 0}, {0, 1, 'D', 7, 0}},
       {}},
      {"SGR 7 swaps foreground and background",
       "\x1b[31;44;7mX\x1b[27mY",
       {{0, 0, 'X', 1, 4}, {0, 1, 'Y', 4, 1}},
       {}},
      {"SGR 100-107 bright background, shown dark",
       "\x1b[104mX",
       {{0, 0, 'X', 7, 1}},
       {"bright-background"}},
      {"SGR 7 with a bright foreground gives a bright background",
       "\x1b[1;33;7mX",
       {{0, 0, 'X', 0, 6}},
       {"bright-background"}},
      {"SGR 5 blinks: shown steady", "\x1b[5;31mX", {{0, 0, 'X', 4, 0}}, {"blink"}},
      {"SGR 5 with iCE colours is a bright background",
       "\x1b[5;44mX" + sauce("", "", 80, true),
       {{0, 0, 'X', 7, 1}},
       {"bright-background"}},
      {"256 colours to the nearest of 16",
       "\x1b[38;5;196mR\x1b[48;5;21mB",
       {{0, 0, 'R', 4, 0}, {0, 1, 'B', 4, 1}},
       {"colour-depth"}},
      {"24-bit colours to the nearest of 16",
       "\x1b[38;2;0;170;0mG",
       {{0, 0, 'G', 2, 0}},
       {"colour-depth"}},
      {"cursor forward",
       "A\x1b[3CB\x1b[CC",
       {{0, 0, 'A', 7, 0}, {0, 4, 'B', 7, 0}, {0, 6, 'C', 7, 0}},
       {}},
      {"cursor back", "ABC\x1b[2DX\x1b[DY", {{0, 1, 'Y', 7, 0}, {0, 2, 'C', 7, 0}}, {}},
      {"cursor up and down",
       "\n\nA\x1b[2AB\x1b[BC",
       {{2, 0, 'A', 7, 0}, {0, 1, 'B', 7, 0}, {1, 2, 'C', 7, 0}},
       {}},
      {"cursor up stops at the top", "A\x1b[9AB", {{0, 1, 'B', 7, 0}}, {}},
      {"cursor back stops at column 1", "A\x1b[9DB", {{0, 0, 'B', 7, 0}}, {}},
      {"absolute moves, H and f",
       "\x1b[3;5HX\x1b[HY\x1b[2;2fZ",
       {{2, 4, 'X', 7, 0}, {0, 0, 'Y', 7, 0}, {1, 1, 'Z', 7, 0}},
       {}},
      {"column and row moves", "\x1b[5GX\x1b[3dY", {{0, 4, 'X', 7, 0}, {2, 5, 'Y', 7, 0}}, {}},
      {"save and restore", "AB\x1b[sCD\x1b[uE", {{0, 2, 'E', 7, 0}, {0, 3, 'D', 7, 0}}, {}},
      {"save and restore, the VT100 form",
       "AB\x1b"
       "7CD\x1b"
       "8E",
       {{0, 2, 'E', 7, 0}},
       {}},
      {"CR goes to column 1", "AB\rC", {{0, 0, 'C', 7, 0}, {0, 1, 'B', 7, 0}}, {}},
      {"LF starts the next row", "AB\nC", {{1, 0, 'C', 7, 0}}, {}},
      {"CR LF starts the next row", "AB\r\nC", {{1, 0, 'C', 7, 0}}, {}},
      {"tab to the next stop of 8", "A\tB", {{0, 8, 'B', 7, 0}}, {}},
      {"a row wraps at 80 by default", std::string(80, 'a') + "B", {{1, 0, 'B', 7, 0}}, {}},
      {"a full row then CR LF leaves an empty row",
       std::string(80, 'a') + "\r\nB",
       {{2, 0, 'B', 7, 0}},
       {}},
      {"a row wraps at the record's width",
       std::string(40, 'a') + "B" + sauce("t", "a", 40),
       {{1, 0, 'B', 7, 0}},
       {}},
      {"erase to the end of the line in the background",
       "\x1b[44mAB\x1b[1D\x1b[K",
       {{0, 0, 'A', 7, 1}, {0, 1, ' ', 7, 1}, {0, 79, ' ', 7, 1}},
       {}},
      {"clear screen at the start homes the cursor",
       "\x1b[2J\x1b[3;3H\x1b[2JX",
       {{0, 0, 'X', 7, 0}},
       {}},
      {"the glyphs of control bytes are drawn",
       "\x01\x03\x7f",
       {{0, 0, '\x01', 7, 0}, {0, 1, '\x03', 7, 0}, {0, 2, '\x7f', 7, 0}},
       {}},
      {"underline is left out", "\x1b[4mU", {{0, 0, 'U', 7, 0}}, {"unknown-sequence"}},
      {"an unknown sequence is left out", "\x1b[5nA", {{0, 0, 'A', 7, 0}}, {"unknown-sequence"}},
      {"private modes change nothing",
       "\x1b[?7hA\x1b[?33lB",
       {{0, 0, 'A', 7, 0}, {0, 1, 'B', 7, 0}},
       {}},
      {"an escape without a bracket",
       "\x1b"
       "AB",
       {{0, 0, 'B', 7, 0}},
       {"unknown-sequence"}},
      {"byte 26 ends the text",
       "A\x1a"
       "B",
       {{0, 0, 'A', 7, 0}, {0, 1, ' ', 7, 0}},
       {}},
  };
  // The wrap happens as soon as a row is full, not when the next character comes. After 80
  // characters the cursor is already on row 1, so CR LF moves it to row 2 and leaves row 1 empty,
  // as the case for a full row expects.
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(c.name);
    const AnsiArt art = read_ansi_art(c.bytes);
    for (const Probe& probe : c.probes) {
      SCOPED_TRACE("row " + std::to_string(probe.row) + " column " + std::to_string(probe.column));
      // Guards the access below: a fatal failure leaves the test, so a row that was not drawn is
      // never read.
      ASSERT_LT(probe.row, art.rows);
      const ArtCell& cell = art.at(probe.row, probe.column);
      // The cast makes the probe's char unsigned, as the cell's is, so bytes above 0x7f would
      // compare equal where char is signed.
      EXPECT_EQ(cell.ch, static_cast<std::uint8_t>(probe.ch));
      EXPECT_EQ(cell.fg, probe.fg);
      EXPECT_EQ(cell.bg, probe.bg);
    }
    std::vector<std::string_view> rules;
    for (const ArtNote& note : art.notes) rules.push_back(note.rule);
    // Repeats of a rule share one note: the 256-colour case has two such sequences and expects
    // colour-depth once. Offsets and messages are left to the tests further down.
    EXPECT_EQ(rules, c.rules);
  }
}

TEST(AnsiArtReader, SauceRecordNamesThePieceAndIsNoText) {
  const std::string file = "\x1b[31mA\r\n" + sauce("The lock keeper", "ochre9", 80);
  const AnsiArt art = read_ansi_art(file);
  ASSERT_TRUE(art.has_sauce);
  EXPECT_EQ(art.sauce.title, "The lock keeper");
  EXPECT_EQ(art.sauce.author, "ochre9");
  EXPECT_EQ(art.width, 80);
  // The text keeps its escape sequences and line ends as they stand in the file, and stops before
  // the byte 26 that leads the record.
  EXPECT_EQ(art.text, "\x1b[31mA\r\n");
  // The closing CR LF moves the cursor to a second row, but a row nothing is drawn in does not
  // count.
  EXPECT_EQ(art.rows, 1);
}

TEST(AnsiArtReader, CommentBlockBeforeTheRecordIsNoText) {
  std::string record = sauce("t", "a", 80);
  // Index 0 is the byte 26 that sauce_bytes puts before the record, so the 1 skips it. Offset 104
  // of a SAUCE record is its count of comment lines, each 64 bytes long.
  record[1 + 104] = 1;  // one comment line
  // The comment block belongs between byte 26 and the record, so the file gets its own byte 26
  // first and substr(1) drops the one the record came with.
  const std::string file =
      std::string("X") + "\x1a" + "COMNT" + std::string(64, 'c') + record.substr(1);
  const AnsiArt art = read_ansi_art(file);
  ASSERT_TRUE(art.has_sauce);
  EXPECT_EQ(art.text, "X");
  EXPECT_EQ(art.rows, 1);
}

TEST(AnsiArtReader, NoteStandsAtTheSequenceThatAskedAndCountsTheRest) {
  const AnsiArt art = read_ansi_art("ab\x1b[5mX\x1b[0m \x1b[5mY \x1b[5mZ");
  ASSERT_EQ(art.notes.size(), 1u);
  EXPECT_EQ(art.notes[0].rule, "blink");
  // The offset is that of the escape byte, just after the two letters, not that of the X at 6
  // which blinks.
  EXPECT_EQ(art.notes[0].offset, 2u);
  // Places are counted by sequence, not by cell. Three sequences turn blinking on, so two remain
  // after the first, although the space after Y blinks as well.
  EXPECT_NE(art.notes[0].message.find("and 2 more places"), std::string::npos)
      << art.notes[0].message;
}

TEST(AnsiArtReader, RowsPastTheLastVelraKeepsAreLeftOutWithANote) {
  std::string file;
  for (int row = 0; row < AnsiArt::max_rows + 5; ++row) file += "x\r\n";
  const AnsiArt art = read_ansi_art(file);
  EXPECT_EQ(art.rows, AnsiArt::max_rows);
  // Five rows are too many, but they share a single note.
  ASSERT_EQ(art.notes.size(), 1u);
  EXPECT_EQ(art.notes[0].rule, "too-many-rows");
  // Each row takes 3 bytes, so this is the x of the first row left out.
  EXPECT_EQ(art.notes[0].offset, 3u * AnsiArt::max_rows);
}

TEST(AnsiArtReader, ColumnsPastTheScreenAreLeftOutWithANote) {
  const AnsiArt art = read_ansi_art(std::string(100, 'w') + "Z" + sauce("", "", 100));
  EXPECT_EQ(art.rows, 2);
  // The row wraps at the record's width of 100, not at the screen's 80 columns. Z therefore opens
  // the second row, and the 20 characters before it are dropped rather than wrapped.
  EXPECT_EQ(art.at(1, 0).ch, 'Z');
  ASSERT_EQ(art.notes.size(), 1u);
  EXPECT_EQ(art.notes[0].rule, "wide-art");
  // The first character past the screen's last column, since each one before it is a single byte.
  EXPECT_EQ(art.notes[0].offset, 80u);
}

TEST(AnsiArtReader, HugeMovesAndCountsStayBounded) {
  // The second move adds to a row that is already huge, and Z is sent far to the right in the
  // widest art a record can describe.
  const AnsiArt art = read_ansi_art("\x1b[99999999;99999999H\x1b[99999999BX\x1b[1;1HY\x1b[65535CZ" +
                                    sauce("", "", 65535));
  // X lands far below the rows that are kept, so it must not make the grid grow: only the row
  // holding Y remains.
  EXPECT_EQ(art.rows, 1);
  EXPECT_EQ(art.at(0, 0).ch, 'Y');
  EXPECT_LE(art.cells.size(), static_cast<std::size_t>(AnsiArt::kept_columns));
}

}  // namespace
}  // namespace velra::pack
