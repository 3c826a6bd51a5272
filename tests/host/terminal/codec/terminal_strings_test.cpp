// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/terminal/codec/terminal_strings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/typed_character.h"
#include "host/terminal/codec/cp437_glyphs.h"
#include "support/terminal_model.h"

namespace velra::terminal {
namespace {

// The picture is as large as the terminal, so no border comes into these tests.
TermScreen plain_screen() {
  TermScreen screen;
  screen.columns = screen.picture_columns = 80;
  screen.rows = screen.picture_rows = 25;
  return screen;
}

TEST(TerminalStrings, LeaveEndsSyncFirstAndLeavesTheAlternateScreenLastCleared) {
  // The two positional flags are xterm_meta, which brings the 1036 reset, and alternate_screen,
  // which brings the 1049 one.
  const std::string leave = leave_string({true, true});
  // A part that is missing gives npos, the largest size_t, so it fails each EXPECT_LT where it
  // stands on the left.
  const auto at = [&](const char* part) { return leave.find(part); };
  // Mode 2026 holds back drawing while a frame arrives, so it ends before anything else is sent.
  ASSERT_EQ(at("\x1b[?2026l"), 0u);
  EXPECT_LT(at("\x1b[?2026l"), at("\x1b[0m"));
  EXPECT_LT(at("\x1b[0m"), at("\x1b[?7h"));
  EXPECT_LT(at("\x1b[?7h"), at("\x1b[?25h"));
  EXPECT_LT(at("\x1b[?25h"), at("\x1b[?1036l"));
  EXPECT_LT(at("\x1b[0m"), at("\x1b[2J"));  // cleared in plain colours
  EXPECT_LT(at("\x1b[2J"), at("\x1b[?1049l"));
  EXPECT_TRUE(leave.ends_with("\x1b[?1049l"));
  EXPECT_EQ(leave_string({false, true}).find("1036"), std::string::npos);
  // Where there is no alternate screen the frame is cleared off the shell's own screen.
  EXPECT_TRUE(leave_string({false, false}).ends_with("\x1b[H\x1b[2J"));
}

// Every frame velra may have been cut off in, at every byte: the leave string still gives the
// terminal back with every mode as a shell expects it.
TEST(TerminalStrings, LeaveUndoesEveryModeWhereverAFrameWasCut) {
  TerminalFeatures features{true, true};
  features.alternate_scroll = true;
  TermScreen shown = plain_screen();
  TermScreen next = plain_screen();
  // Each row has its own letter, and next holds rows 1-20 moved up by one with row 20 left blank.
  // That makes scrolling the cheap way to encode the change.
  for (int row = 0; row < 21; ++row) {
    for (int c = 0; c < 80; ++c) {
      shown.at(row, c) =
          TermCell{static_cast<std::uint8_t>('a' + row % 26), {255, 255, 255}, {0, 0, 170}};
      if (row > 0) next.at(row - 1, c) = shown.at(row, c);
    }
  }
  // These four rows are the same in both screens, so the scroll region has to stop above them, at
  // rows 1-21 as the terminal counts.
  for (int row = 21; row < 25; ++row) {  // the status rows stay
    for (int c = 0; c < 80; ++c) {
      shown.at(row, c) = next.at(row, c) = TermCell{static_cast<std::uint8_t>('A' + row), {}, {}};
    }
  }
  // A visible cursor makes the frame end in a state unlike the one enter_string() set up, so the
  // cuts cover both.
  next.cursor_visible = true;
  next.cursor_row = 3;
  Pen pen;
  const std::string frame = encode_frame(&shown, next, {}, pen);
  // Without a scroll region in the frame the cuts below would never test that the region is reset.
  ASSERT_NE(frame.find("\x1b[1;21r"), std::string::npos) << "not a scroll frame";
  const std::string taken = enter_string(features) + frame;
  // The range takes in both ends: cut 0 is a leave with nothing sent before it, and the last cut
  // is a whole frame.
  for (std::size_t cut = 0; cut <= taken.size(); ++cut) {
    SCOPED_TRACE(cut);
    testing::TerminalModel model(80, 25);
    // Many cuts fall inside an escape sequence, so the leave string also has to work straight
    // after a half-sent one.
    model.feed(taken.substr(0, cut) + leave_string(features));
    EXPECT_EQ(model.scroll_region(), std::make_pair(0, 24));
    EXPECT_TRUE(model.cursor_visible());
    // private_mode() is empty for a mode that was never set or reset, so comparing with false asks
    // for an explicit reset, even at cut 0.
    EXPECT_EQ(model.private_mode(1049), false);
    EXPECT_EQ(model.private_mode(2026), false);
    EXPECT_EQ(model.private_mode(1036), false);
    EXPECT_EQ(model.private_mode(1007), false);
    EXPECT_EQ(model.private_mode(7), true);
    EXPECT_TRUE(model.pen_is_default());
    // One broken cut usually means many more, so stop at the first to keep the output readable.
    if (HasFailure()) break;
  }
}

TEST(TerminalStrings, PaletteModeLeavesWithTheUsersColoursWhereverAFadeWasCut) {
  TerminalFeatures features{true, true};
  features.palette = true;
  // OSC 104 with no arguments gives every palette entry its default back, and it has to be the
  // first thing sent.
  EXPECT_TRUE(leave_string(features).starts_with("\x1b]104\x1b\\"));
  // Without palette mode no OSC may go out at all.
  EXPECT_EQ(leave_string({true, true}).find("\x1b]"), std::string::npos);
  // A menu half faded: its frame is mostly one OSC 4.
  VgaDisplay display;
  for (int c = 0; c < 80; ++c) display.cell(3, c) = Cell{'m', 0x1f};
  ComposeOptions options;
  options.palette_mode = true;
  const TermScreen shown = compose_screen(display, options);
  // The text attribute palette can reach only DAC entries 0-63, so this changes every colour on
  // the screen while the characters stay as they are.
  for (int i = 0; i < 64; ++i) display.write_dac(i, 5, 6, 7);
  const TermScreen next = compose_screen(display, options);
  Pen pen;
  TerminalPalette palette;
  // A null previous screen asks for a full frame. The pen and palette then carry what the terminal
  // holds into the fade, so both frames must be encoded in this order with the same two objects.
  std::string taken = enter_string(features) + encode_frame(nullptr, shown, {}, pen, palette);
  const std::string fade = encode_frame(&shown, next, {}, pen, palette);
  // Guards the test itself: the cuts prove nothing about colours unless the fade really redefines
  // palette entries.
  ASSERT_NE(fade.find("\x1b]4;"), std::string::npos);
  taken += fade;
  for (std::size_t cut = 0; cut <= taken.size(); ++cut) {
    SCOPED_TRACE(cut);
    testing::TerminalModel model(80, 25);
    model.feed(taken.substr(0, cut) + leave_string(features));
    EXPECT_TRUE(model.palette_is_default());
    EXPECT_EQ(model.private_mode(1049), false);
    EXPECT_TRUE(model.pen_is_default());
    if (HasFailure()) break;
  }
}

TEST(TerminalStrings, EnterTakesTheAlternateScreenHidesTheCursorAndStopsAutowrap) {
  const std::string enter = enter_string({false, true});
  // The switch comes first so that the clear that follows wipes the alternate screen and not the
  // shell's.
  EXPECT_TRUE(enter.starts_with("\x1b[?1049h"));
  EXPECT_NE(enter.find("\x1b[?25l"), std::string::npos);
  EXPECT_NE(enter.find("\x1b[?7l"), std::string::npos);
  EXPECT_NE(enter.find("\x1b[2J"), std::string::npos);
}

TEST(TerminalStrings, AlternateScrollIsOnOnlyOnTheAlternateScreenAndOnlyWhereAskedFor) {
  struct Row {
    const char* label;
    bool alternate_scroll;
    bool alternate_screen;
  };
  const Row rows[] = {
      {"asked for", true, true},
      {"not asked for", false, true},
      {"asked for, no alternate screen", true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    TerminalFeatures features;
    features.alternate_scroll = row.alternate_scroll;
    features.alternate_screen = row.alternate_screen;
    const std::string enter = enter_string(features);
    const std::string leave = leave_string(features);
    testing::TerminalModel model(80, 25);
    model.feed(enter);
    // Empty means the enter string never mentions the mode. Only alternate_scroll decides this, so
    // the third row expects it on as well.
    EXPECT_EQ(model.private_mode(1007), row.alternate_scroll ? std::optional(true) : std::nullopt);
    // Set once the alternate screen is there, undone before it goes: the shell's own screen
    // never scrolls by arrows.
    if (row.alternate_scroll) {
      // The "s" saves the user's setting and must come before the "h" that overwrites it. A
      // missing 1049h would be npos and fail here, so the enter string needs it even in the row
      // where alternate_screen is false.
      EXPECT_LT(enter.find("\x1b[?1049h"), enter.find("\x1b[?1007s\x1b[?1007h"));
      // Off for every terminal, then the user's own setting back where the terminal saved it.
      EXPECT_NE(leave.find("\x1b[?1007l\x1b[?1007r"), std::string::npos);
      if (row.alternate_screen) {
        EXPECT_LT(leave.find("\x1b[?1007l"), leave.find("\x1b[?1049l"));
      }
    } else {
      EXPECT_EQ(leave.find("1007"), std::string::npos);
    }
    model.feed(leave);
    // After leaving, the mode is either reset or, where it was never asked for, still empty.
    EXPECT_NE(model.private_mode(1007), std::optional(true));
  }
}

TEST(TerminalStrings, EveryLeaveStringFitsTheRoomTheSignalHandlersKeep) {
  // Four flags give 16 combinations, one bit each, so the longest leave string is among them
  // whichever flags add to it.
  for (int bits = 0; bits < 16; ++bits) {
    SCOPED_TRACE(bits);
    TerminalFeatures features;
    features.xterm_meta = (bits & 1) != 0;
    features.alternate_screen = (bits & 2) != 0;
    features.palette = (bits & 4) != 0;
    features.alternate_scroll = (bits & 8) != 0;
    EXPECT_LE(leave_string(features).size(), leave_string_room);
  }
}

TEST(TerminalStrings, FinalScreenKeepsRowsUpToTheLastUsedOneAndResetsBeforeEachLineEnd) {
  TermScreen screen = plain_screen();
  screen.at(0, 0) = TermCell{'A', {255, 255, 255}, {0, 0, 170}};
  screen.at(5, 79) = TermCell{'Z', {255, 0, 0}, {}};
  // The arguments after the screen are the cursor's row and column, counted from 0, and the
  // terminal's width. The 'Z' makes row 5 the last used one, so six rows are printed with five
  // line ends between them.
  const std::string out = final_screen_string(screen, 2, 4, 80, {});
  // Rows 0-5 printed; no colour reaches a line end.
  std::size_t lines = 0;
  // The four bytes before each line end must be the reset, or the terminal could fill the new line
  // with the last background colour.
  for (std::size_t i = out.find("\r\n"); i != std::string::npos; i = out.find("\r\n", i + 1)) {
    EXPECT_EQ(out.substr(i - 4, 4), "\x1b[0m");
    ++lines;
  }
  EXPECT_EQ(lines, 5u);
  // Then back up to the console's cursor: row 2, column 5.
  EXPECT_TRUE(out.ends_with("\x1b[3A\r\x1b[5G")) << out;
  // Replaying the output checks the cursor arithmetic: from row 5, up 3 is row 2, and column 5
  // counted from 1 is column 4 here.
  testing::TerminalModel model(80, 25);
  model.feed(out);
  EXPECT_EQ(model.at(0, 0).ch, U'A');
  EXPECT_EQ(model.at(0, 0).bg, (Rgb{0, 0, 170}));
  EXPECT_EQ(model.at(5, 79).ch, U'Z');
  EXPECT_EQ(model.cursor_row(), 2);
  EXPECT_EQ(model.cursor_column(), 4);
}

TEST(TerminalStrings, FinalScreenIsClippedToANarrowTerminal) {
  TermScreen screen = plain_screen();
  for (int c = 0; c < 80; ++c) screen.at(0, c) = TermCell{'x', Rgb{1, 2, 3}, Rgb{}};
  const std::string out = final_screen_string(screen, 1, 0, 60, {});
  // Counting works because no escape sequence here contains an 'x'. Sixty means the other 20 cells
  // were dropped, not wrapped onto the next line.
  EXPECT_EQ(std::count(out.begin(), out.end(), 'x'), 60);
}

TEST(Cp437Glyphs, EveryCodeHasAPrintableGlyph) {
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const std::string_view utf8 = cp437_to_utf8(static_cast<std::uint8_t>(code));
    ASSERT_FALSE(utf8.empty());
    // A byte below 0x20 would act as a control on the terminal instead of drawing. The cast
    // matters where char is signed: the bytes of a multi-byte glyph would be negative and fail.
    for (char ch : utf8) EXPECT_GE(static_cast<unsigned char>(ch), 0x20);
    EXPECT_NE(utf8, "\x7f");
    const char ascii = cp437_to_ascii(static_cast<std::uint8_t>(code));
    EXPECT_GE(ascii, 0x20);
    EXPECT_LT(ascii, 0x7f);
  }
  EXPECT_EQ(cp437_to_utf8(0xdb), "\xe2\x96\x88");  // full block
  EXPECT_EQ(cp437_to_utf8(0x01), "\xe2\x98\xba");  // white smiling face
  EXPECT_EQ(cp437_to_utf8(0x7f), "\xe2\x8c\x82");  // house
  EXPECT_EQ(cp437_to_utf8(0x00), " ");
  EXPECT_EQ(cp437_to_utf8(0xff), " ");
  EXPECT_EQ(cp437_to_ascii(0xc4), '-');
  EXPECT_EQ(cp437_to_ascii(0xb3), '|');
  EXPECT_EQ(cp437_to_ascii(0xc5), '+');
  EXPECT_EQ(cp437_to_ascii(0xb1), '#');
}

TEST(Cp437Glyphs, AsciiStandInsReadAsTheGlyphs) {
  const struct {
    const char* glyph;
    std::uint8_t code;
    char ascii;
  } rows[] = {
      {"up arrow", 0x18, '^'},
      {"down arrow", 0x19, 'v'},
      {"right arrow", 0x1a, '>'},
      {"left arrow", 0x1b, '<'},
      {"up triangle", 0x1e, '^'},
      {"down triangle", 0x1f, 'v'},
      {"right pointer", 0x10, '>'},
      {"left pointer", 0x11, '<'},
      {"up-down arrow", 0x12, '|'},
      {"left-right arrow", 0x1d, '-'},
      {"bullet", 0x07, '*'},
      {"white circle", 0x09, 'o'},
      {"e acute", 0x82, 'e'},
      {"C cedilla", 0x80, 'C'},
      {"pound", 0x9c, 'L'},
      {"guillemets", 0xae, '<'},
      {"single line", 0xc4, '-'},
      {"double line", 0xcd, '='},
      {"double upright", 0xba, '|'},
      {"double corner", 0xc9, '+'},
      {"full block", 0xdb, '#'},
      {"light shade", 0xb0, '#'},
      {"degree", 0xf8, 'o'},
      {"plus-minus", 0xf1, '+'},
      {"no-break space", 0xff, ' '},
      {"the blank of code 0", 0x00, ' '},
      {"inverted question", 0xa8, '?'},
      {"question mark", 0x3f, '?'},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.glyph);
    EXPECT_EQ(cp437_to_ascii(row.code), row.ascii);
  }
  // A '?' anywhere else would read as a glyph the terminal is missing.
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    // Only the question mark and the inverted one may read as '?'.
    if (code != 0x3f && code != 0xa8) {
      EXPECT_NE(cp437_to_ascii(static_cast<std::uint8_t>(code)), '?');
    }
  }
  // Printable ASCII stands for itself.
  for (int code = 0x20; code < 0x7f; ++code) {
    EXPECT_EQ(cp437_to_ascii(static_cast<std::uint8_t>(code)), static_cast<char>(code));
  }
}

TEST(Cp437Glyphs, TypedCodePointsMapBackToTheirCodes) {
  // The loop leaves out 0xff because its glyph is a plain space, which decodes to 0x20 and cannot
  // lead back to 0xff.
  for (int code = 0x80; code < 0xff; ++code) {
    SCOPED_TRACE(code);
    const std::string_view utf8 = cp437_to_utf8(static_cast<std::uint8_t>(code));
    char32_t cp = 0;
    const auto lead = static_cast<unsigned char>(utf8[0]);
    // Decodes UTF-8 by hand: a two-byte lead keeps 5 bits, a three-byte lead 4, and each later
    // byte adds 6. For e acute, c3 a9 gives 3 << 6 | 0x29 = 0xe9.
    cp = utf8.size() == 2 ? lead & 0x1f : lead & 0x0f;
    for (std::size_t i = 1; i < utf8.size(); ++i)
      cp = cp << 6 | (static_cast<unsigned char>(utf8[i]) & 0x3f);
    EXPECT_EQ(typed_cp437_code(cp), code);
  }
  EXPECT_EQ(typed_cp437_code(U'a'), 'a');
  // Esc is a control, not typed text, so it has no code even though it is below 0x80.
  EXPECT_FALSE(typed_cp437_code(U'\x1b').has_value());
  EXPECT_FALSE(typed_cp437_code(U'\u20ac').has_value());  // euro: not in the code page
}

}  // namespace
}  // namespace velra::terminal
