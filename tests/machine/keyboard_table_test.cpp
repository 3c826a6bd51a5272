// SPDX-License-Identifier: GPL-2.0-or-later
#include "machine/keyboard_table.h"

#include <gtest/gtest.h>

#include <string>

#include "machine/key_codes.h"

namespace velra {
namespace {

// Checks the keyboard table in both directions: from a key with its modifiers to the character
// code and scan code a program reads, and back from a character or control code to the key that
// gives it. The forward lookup, key_press_of, is pinned by a table of literal words and by a loop
// over the letters. The two reverse lookups are checked by round trip: the key they return goes
// back through key_press_of and must give the code the loop started from. The tests share only
// these modifier constants, whose fields stand in the order shift, ctrl, alt.
constexpr Modifiers shift{true, false, false};
constexpr Modifiers ctrl{false, true, false};
constexpr Modifiers alt{false, false, true};

// Splits a word the way the table packs it, character code in the low byte and scan code in the
// high byte: 0x1c0d becomes {0x0d, 0x1c}.
KeyPress word(std::uint16_t firmware_word) {
  return {static_cast<std::uint8_t>(firmware_word & 0xff),
          static_cast<std::uint8_t>(firmware_word >> 8)};
}

TEST(KeyboardTable, RowsGiveTheFirmwaresWords) {
  struct Case {
    const char* what;
    PcKey key;
    Modifiers modifiers;
    // Empty means the chord gives no key press at all. That differs from a word with a zero
    // character code, such as 0x0300 for Ctrl-2, which is a real key press.
    std::optional<std::uint16_t> firmware_word;
  };
  // The last three rows hold two modifiers at once and fix their precedence: Alt first, then Ctrl,
  // then Shift. A with Ctrl and Alt must give 0x1e00, the Alt word, and not 0x1e01, the Ctrl word.
  const Case cases[] = {
      {"Esc", PcKey::escape, {}, 0x011b},
      {"Enter", PcKey::enter, {}, 0x1c0d},
      {"Ctrl-Enter is line feed", PcKey::enter, ctrl, 0x1c0a},
      {"Tab", PcKey::tab, {}, 0x0f09},
      {"Shift-Tab", PcKey::tab, shift, 0x0f00},
      {"Ctrl-Tab", PcKey::tab, ctrl, 0x9400},
      {"Backspace", PcKey::backspace, {}, 0x0e08},
      {"Ctrl-Backspace is delete", PcKey::backspace, ctrl, 0x0e7f},
      {"Space", PcKey::space, {}, 0x3920},
      {"Ctrl-Space", PcKey::space, ctrl, 0x3920},
      {"F1", PcKey::f1, {}, 0x3b00},
      {"Shift-F1", PcKey::f1, shift, 0x5400},
      {"Ctrl-F1", PcKey::f1, ctrl, 0x5e00},
      {"Alt-F1", PcKey::f1, alt, 0x6800},
      {"F10", PcKey::f10, {}, 0x4400},
      {"Alt-F10", PcKey::f10, alt, 0x7100},
      {"F11", PcKey::f11, {}, 0x8500},
      {"Alt-F12", PcKey::f12, alt, 0x8c00},
      {"Home", PcKey::home, {}, 0x4700},
      {"Shift-Home is Home", PcKey::home, shift, 0x4700},
      {"Ctrl-Home", PcKey::home, ctrl, 0x7700},
      {"Up", PcKey::up, {}, 0x4800},
      {"Ctrl-Up", PcKey::up, ctrl, 0x8d00},
      {"Alt-Up", PcKey::up, alt, 0x9800},
      {"PgUp", PcKey::page_up, {}, 0x4900},
      {"Ctrl-PgUp", PcKey::page_up, ctrl, 0x8400},
      {"PgDn", PcKey::page_down, {}, 0x5100},
      {"Ctrl-PgDn", PcKey::page_down, ctrl, 0x7600},
      {"Ctrl-Left", PcKey::left, ctrl, 0x7300},
      {"Ctrl-Right", PcKey::right, ctrl, 0x7400},
      {"Ctrl-End", PcKey::end, ctrl, 0x7500},
      {"Down", PcKey::down, {}, 0x5000},
      {"Delete", PcKey::del, {}, 0x5300},
      {"Ctrl-Insert", PcKey::insert, ctrl, 0x9200},
      {"1", PcKey::digit_1, {}, 0x0231},
      {"Shift-2 is @", PcKey::digit_2, shift, 0x0340},
      {"Ctrl-2 is NUL", PcKey::digit_2, ctrl, 0x0300},
      {"Ctrl-1 gives nothing", PcKey::digit_1, ctrl, std::nullopt},
      {"Alt-1", PcKey::digit_1, alt, 0x7800},
      {"Alt-0", PcKey::digit_0, alt, 0x8100},
      {"Ctrl-6", PcKey::digit_6, ctrl, 0x071e},
      {"Ctrl-minus", PcKey::minus, ctrl, 0x0c1f},
      {"Ctrl-semicolon gives nothing", PcKey::semicolon, ctrl, std::nullopt},
      {"Alt-[", PcKey::left_bracket, alt, 0x1a00},
      {"Ctrl-backslash", PcKey::backslash, ctrl, 0x2b1c},
      {"Alt over Ctrl", PcKey::a, {false, true, true}, 0x1e00},
      {"Ctrl over Shift", PcKey::a, {true, true, false}, 0x1e01},
      {"Alt over Shift", PcKey::f1, {true, false, true}, 0x6800},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Comparing optionals covers both outcomes in one check: a chord listed as nothing must come
    // back empty, and a zero key press would fail.
    const std::optional<KeyPress> expected =
        c.firmware_word ? std::optional<KeyPress>(word(*c.firmware_word)) : std::nullopt;
    EXPECT_EQ(key_press_of(c.key, c.modifiers), expected);
  }
}

TEST(KeyboardTable, EveryLetterTypesItselfAndItsControlCodeUnderItsMakeCode) {
  for (int letter = 0; letter < 26; ++letter) {
    SCOPED_TRACE(std::string(1, static_cast<char>('a' + letter)));
    const PcKey key = letter_key(letter);
    // A letter's enum value is its make code, so the cast gives the scan code expected under each
    // modifier.
    const auto make = static_cast<std::uint8_t>(key);
    EXPECT_EQ(key_press_of(key), (KeyPress{static_cast<std::uint8_t>('a' + letter), make}));
    EXPECT_EQ(key_press_of(key, shift), (KeyPress{static_cast<std::uint8_t>('A' + letter), make}));
    // Control codes count from 1, so a gives 1 and z gives 26.
    EXPECT_EQ(key_press_of(key, ctrl), (KeyPress{static_cast<std::uint8_t>(1 + letter), make}));
    // With Alt the character code is 0, so only the scan code tells the letters apart.
    EXPECT_EQ(key_press_of(key, alt), (KeyPress{0, make}));
  }
}

TEST(KeyboardTable, EveryRowKeepsItsMakeCodeAsScanCodeAlone) {
  // A key alone reports its own make code; only chords move to other scan codes. F11 and F12
  // came with the enhanced keyboard, after 57h and 58h meant Shift-F4 and Shift-F5 to
  // programs: the firmware reports them as 85h and 86h.
  for (std::size_t row = 0; row < keyboard_table.size(); ++row) {
    const std::uint16_t normal = keyboard_table[row].normal;
    // A row whose plain word is 0 has no scan code to compare.
    if (normal == 0) continue;
    SCOPED_TRACE(row);
    // The row index is itself the make code: row 0x1c holds 0x1c0d, whose high byte is 0x1c again.
    const int expected = row == 0x57 ? 0x85 : row == 0x58 ? 0x86 : static_cast<int>(row);
    EXPECT_EQ(normal >> 8, expected);
  }
}

TEST(KeyboardTable, EveryPrintableCharacterHasTheUsKeyThatTypesIt) {
  for (int ascii = 0x20; ascii <= 0x7e; ++ascii) {
    SCOPED_TRACE(std::string(1, static_cast<char>(ascii)));
    const auto typing = key_typing(static_cast<std::uint8_t>(ascii));
    ASSERT_TRUE(typing.has_value());
    // The reverse lookup also says whether Shift is needed. For @ (0x40) it must name the 2 key
    // with Shift, whose word 0x0340 has 0x40 in its low byte.
    const auto press = key_press_of(typing->key, {typing->shift, false, false});
    ASSERT_TRUE(press.has_value());
    EXPECT_EQ(press->code, ascii);
  }
  // Esc and Ctrl-Backspace do give 0x1b and 0x7f, yet neither counts as a typed character here.
  EXPECT_FALSE(key_typing(0x1b).has_value());
  EXPECT_FALSE(key_typing(0x7f).has_value());
  EXPECT_FALSE(key_typing(0xe9).has_value());
}

TEST(KeyboardTable, EveryControlCodeHasTheCtrlChordThatGivesIt) {
  for (int code = 0; code < 0x20; ++code) {
    SCOPED_TRACE(code);
    const auto key = key_of_control_code(static_cast<std::uint8_t>(code));
    // Stops the test before an empty optional is dereferenced below.
    ASSERT_TRUE(key.has_value());
    const auto press = key_press_of(*key, ctrl);
    ASSERT_TRUE(press.has_value());
    EXPECT_EQ(press->code, code);
  }
  // Letters win where another chord gives the same code: 10 is Ctrl-J, not Ctrl-Enter.
  EXPECT_EQ(key_of_control_code(10), PcKey::j);
  // No letter gives 0, since their codes start at 1, so the answer has to come from the digit row.
  EXPECT_EQ(key_of_control_code(0), PcKey::digit_2);
  EXPECT_FALSE(key_of_control_code(0x20).has_value());
  EXPECT_FALSE(key_of_control_code(0x7f).has_value());
}

TEST(KeyboardTable, TheProgramsNamedCodesAreTheTablesOwn) {
  EXPECT_EQ(key_press::enter, (KeyPress{13, 0x1c}));
  EXPECT_EQ(key_press::escape, (KeyPress{27, 0x01}));
  EXPECT_EQ(key_press::tab, (KeyPress{9, 0x0f}));
  EXPECT_EQ(key_press::shift_tab, (KeyPress{0, 0x0f}));
  EXPECT_EQ(key_press::backspace, (KeyPress{8, 0x0e}));
  EXPECT_EQ(key_press::space, (KeyPress{32, 0x39}));
  // The same pair as Ctrl-C: code 3 under the make code of C.
  EXPECT_EQ(key_press::ctrl_break, (KeyPress{3, 0x2e}));
  EXPECT_EQ(key_press::ctrl_z, (KeyPress{26, 0x2c}));
  EXPECT_EQ(key_press::ctrl_backslash, (KeyPress{0x1c, 0x2b}));
  // The scan codes the menu and the viewer act on.
  const std::uint8_t scans[] = {scan_code::f1,   scan_code::f2,       scan_code::f5,
                                scan_code::home, scan_code::up,       scan_code::page_up,
                                scan_code::left, scan_code::right,    scan_code::end,
                                scan_code::down, scan_code::page_down};
  // In the same order as the array above, since the loop pairs the two by index. The values are
  // decimal: 59 is 0x3b, the high byte of F1's word 0x3b00.
  const std::uint8_t expected[] = {59, 60, 63, 71, 72, 73, 75, 77, 79, 80, 81};
  for (std::size_t i = 0; i < std::size(scans); ++i) EXPECT_EQ(scans[i], expected[i]) << i;
}

TEST(KeyboardTable, TypedTextHasNoScanCode) {
  EXPECT_EQ(typed_key_press(U'q'), (KeyPress{'q', 0}));
  // The code is the character's byte in code page 437, not its Unicode value.
  EXPECT_EQ(typed_key_press(U'\u00e9'), (KeyPress{0x82, 0}));
  EXPECT_FALSE(typed_key_press(U'\r').has_value());
  // Code page 437 draws this note for byte 13, which is Enter's code, but as typed text it is
  // refused just like the carriage return.
  EXPECT_FALSE(typed_key_press(U'\u266a').has_value());
}

}  // namespace
}  // namespace velra
