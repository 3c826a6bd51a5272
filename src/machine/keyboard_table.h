// SPDX-License-Identifier: GPL-2.0-or-later
// The PC keyboard firmware's table, the one home of what each key gives: a row per key of the
// US keyboard, with the code the keyboard interrupt stores for it alone, with Shift, with Ctrl
// and with Alt. Front ends name the key and its modifiers; the codes come only from here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "machine/front_end.h"

namespace velra {

// The keys by their make codes (scan code set 1), which index the firmware's table. The grey
// cursor block shares its make codes with the keypad, whose Num Lock digits come as text.
enum class PcKey : std::uint8_t {
  escape = 0x01,
  digit_1 = 0x02,
  digit_2,
  digit_3,
  digit_4,
  digit_5,
  digit_6,
  digit_7,
  digit_8,
  digit_9,
  digit_0,
  minus = 0x0c,
  equals = 0x0d,
  backspace = 0x0e,
  tab = 0x0f,
  q = 0x10,
  w,
  e,
  r,
  t,
  y,
  u,
  i,
  o,
  p,
  left_bracket = 0x1a,
  right_bracket = 0x1b,
  enter = 0x1c,
  a = 0x1e,
  s,
  d,
  f,
  g,
  h,
  j,
  k,
  l,
  semicolon = 0x27,
  apostrophe = 0x28,
  grave = 0x29,
  backslash = 0x2b,
  z = 0x2c,
  x,
  c,
  v,
  b,
  n,
  m,
  comma = 0x33,
  period = 0x34,
  slash = 0x35,
  space = 0x39,
  f1 = 0x3b,
  f2,
  f3,
  f4,
  f5,
  f6,
  f7,
  f8,
  f9,
  f10,
  home = 0x47,
  up = 0x48,
  page_up = 0x49,
  left = 0x4b,
  right = 0x4d,
  end = 0x4f,
  down = 0x50,
  page_down = 0x51,
  insert = 0x52,
  del = 0x53,
  f11 = 0x57,
  f12 = 0x58,
};

// One row: the firmware's words, scan code in the high byte and character code in the low,
// 0 where the firmware stores nothing for that chord.
struct KeyCodes {
  std::uint16_t normal = 0;
  std::uint16_t shift = 0;
  std::uint16_t control = 0;
  std::uint16_t alt = 0;
};

inline constexpr std::size_t keyboard_table_rows = 0x59;

// As the keyboard interrupt of an enhanced-keyboard PC fills the buffer, with the grey keys'
// E0 prefix byte given as 0, the way the standard read returns them.
inline constexpr std::array<KeyCodes, keyboard_table_rows> keyboard_table = {{
    {},                                // 00
    {0x011b, 0x011b, 0x011b, 0x0100},  // 01 Esc
    {0x0231, 0x0221, 0x0000, 0x7800},  // 02 1 !
    {0x0332, 0x0340, 0x0300, 0x7900},  // 03 2 @ (Ctrl-2 is NUL)
    {0x0433, 0x0423, 0x0000, 0x7a00},  // 04 3 #
    {0x0534, 0x0524, 0x0000, 0x7b00},  // 05 4 $
    {0x0635, 0x0625, 0x0000, 0x7c00},  // 06 5 %
    {0x0736, 0x075e, 0x071e, 0x7d00},  // 07 6 ^
    {0x0837, 0x0826, 0x0000, 0x7e00},  // 08 7 &
    {0x0938, 0x092a, 0x0000, 0x7f00},  // 09 8 *
    {0x0a39, 0x0a28, 0x0000, 0x8000},  // 0A 9 (
    {0x0b30, 0x0b29, 0x0000, 0x8100},  // 0B 0 )
    {0x0c2d, 0x0c5f, 0x0c1f, 0x8200},  // 0C - _
    {0x0d3d, 0x0d2b, 0x0000, 0x8300},  // 0D = +
    {0x0e08, 0x0e08, 0x0e7f, 0x0e00},  // 0E Backspace
    {0x0f09, 0x0f00, 0x9400, 0xa500},  // 0F Tab
    {0x1071, 0x1051, 0x1011, 0x1000},  // 10 q
    {0x1177, 0x1157, 0x1117, 0x1100},  // 11 w
    {0x1265, 0x1245, 0x1205, 0x1200},  // 12 e
    {0x1372, 0x1352, 0x1312, 0x1300},  // 13 r
    {0x1474, 0x1454, 0x1414, 0x1400},  // 14 t
    {0x1579, 0x1559, 0x1519, 0x1500},  // 15 y
    {0x1675, 0x1655, 0x1615, 0x1600},  // 16 u
    {0x1769, 0x1749, 0x1709, 0x1700},  // 17 i
    {0x186f, 0x184f, 0x180f, 0x1800},  // 18 o
    {0x1970, 0x1950, 0x1910, 0x1900},  // 19 p
    {0x1a5b, 0x1a7b, 0x1a1b, 0x1a00},  // 1A [ {
    {0x1b5d, 0x1b7d, 0x1b1d, 0x1b00},  // 1B ] }
    {0x1c0d, 0x1c0d, 0x1c0a, 0x1c00},  // 1C Enter
    {},                                // 1D Ctrl
    {0x1e61, 0x1e41, 0x1e01, 0x1e00},  // 1E a
    {0x1f73, 0x1f53, 0x1f13, 0x1f00},  // 1F s
    {0x2064, 0x2044, 0x2004, 0x2000},  // 20 d
    {0x2166, 0x2146, 0x2106, 0x2100},  // 21 f
    {0x2267, 0x2247, 0x2207, 0x2200},  // 22 g
    {0x2368, 0x2348, 0x2308, 0x2300},  // 23 h
    {0x246a, 0x244a, 0x240a, 0x2400},  // 24 j
    {0x256b, 0x254b, 0x250b, 0x2500},  // 25 k
    {0x266c, 0x264c, 0x260c, 0x2600},  // 26 l
    {0x273b, 0x273a, 0x0000, 0x2700},  // 27 ; :
    {0x2827, 0x2822, 0x0000, 0x2800},  // 28 ' "
    {0x2960, 0x297e, 0x0000, 0x2900},  // 29 ` ~
    {},                                // 2A left Shift
    {0x2b5c, 0x2b7c, 0x2b1c, 0x2b00},  // 2B \ |
    {0x2c7a, 0x2c5a, 0x2c1a, 0x2c00},  // 2C z
    {0x2d78, 0x2d58, 0x2d18, 0x2d00},  // 2D x
    {0x2e63, 0x2e43, 0x2e03, 0x2e00},  // 2E c
    {0x2f76, 0x2f56, 0x2f16, 0x2f00},  // 2F v
    {0x3062, 0x3042, 0x3002, 0x3000},  // 30 b
    {0x316e, 0x314e, 0x310e, 0x3100},  // 31 n
    {0x326d, 0x324d, 0x320d, 0x3200},  // 32 m
    {0x332c, 0x333c, 0x0000, 0x3300},  // 33 , <
    {0x342e, 0x343e, 0x0000, 0x3400},  // 34 . >
    {0x352f, 0x353f, 0x0000, 0x3500},  // 35 / ?
    {},                                // 36 right Shift
    {},                                // 37 keypad *
    {},                                // 38 Alt
    {0x3920, 0x3920, 0x3920, 0x3920},  // 39 Space
    {},                                // 3A Caps Lock
    {0x3b00, 0x5400, 0x5e00, 0x6800},  // 3B F1
    {0x3c00, 0x5500, 0x5f00, 0x6900},  // 3C F2
    {0x3d00, 0x5600, 0x6000, 0x6a00},  // 3D F3
    {0x3e00, 0x5700, 0x6100, 0x6b00},  // 3E F4
    {0x3f00, 0x5800, 0x6200, 0x6c00},  // 3F F5
    {0x4000, 0x5900, 0x6300, 0x6d00},  // 40 F6
    {0x4100, 0x5a00, 0x6400, 0x6e00},  // 41 F7
    {0x4200, 0x5b00, 0x6500, 0x6f00},  // 42 F8
    {0x4300, 0x5c00, 0x6600, 0x7000},  // 43 F9
    {0x4400, 0x5d00, 0x6700, 0x7100},  // 44 F10
    {},                                // 45 Num Lock
    {},                                // 46 Scroll Lock
    {0x4700, 0x4700, 0x7700, 0x9700},  // 47 Home
    {0x4800, 0x4800, 0x8d00, 0x9800},  // 48 Up
    {0x4900, 0x4900, 0x8400, 0x9900},  // 49 PgUp
    {},                                // 4A keypad -
    {0x4b00, 0x4b00, 0x7300, 0x9b00},  // 4B Left
    {},                                // 4C keypad 5
    {0x4d00, 0x4d00, 0x7400, 0x9d00},  // 4D Right
    {},                                // 4E keypad +
    {0x4f00, 0x4f00, 0x7500, 0x9f00},  // 4F End
    {0x5000, 0x5000, 0x9100, 0xa000},  // 50 Down
    {0x5100, 0x5100, 0x7600, 0xa100},  // 51 PgDn
    {0x5200, 0x5200, 0x9200, 0xa200},  // 52 Insert
    {0x5300, 0x5300, 0x9300, 0xa300},  // 53 Delete
    {},                                // 54 SysRq
    {},                                // 55
    {},                                // 56
    {0x8500, 0x8700, 0x8900, 0x8b00},  // 57 F11
    {0x8600, 0x8800, 0x8a00, 0x8c00},  // 58 F12
}};

// The modifiers held with a key.
struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

constexpr const KeyCodes& key_codes(PcKey key) {
  return keyboard_table[static_cast<std::size_t>(key)];
}

// The firmware's choice for a chord: Alt is looked at first, then Ctrl, then Shift. Nothing
// where the firmware stores nothing (Ctrl-1, Alt-Up on a key the table leaves empty).
constexpr std::optional<KeyPress> key_press_of(PcKey key, Modifiers modifiers = {}) {
  const KeyCodes& codes = key_codes(key);
  const std::uint16_t word = modifiers.alt     ? codes.alt
                             : modifiers.ctrl  ? codes.control
                             : modifiers.shift ? codes.shift
                                               : codes.normal;
  if (word == 0) return std::nullopt;
  return KeyPress{static_cast<std::uint8_t>(word & 0xff), static_cast<std::uint8_t>(word >> 8)};
}

// The keys of a kind by number: letters 0-25 from A, digits 0-9, F1-F12 from 1.
PcKey letter_key(int letter);
PcKey digit_key(int digit);
PcKey function_key(int number);

// A key of the US keyboard that types this ASCII character (33-126, and the space), and
// whether it needs Shift: how a terminal's Alt-x reaches the table.
struct TypingKey {
  PcKey key;
  bool shift;
};
std::optional<TypingKey> key_typing(std::uint8_t ascii);

// The key whose Ctrl chord gives this control code (0-31): Ctrl-A to Ctrl-Z, Ctrl-[ and its
// kin, Ctrl-2 for NUL, Ctrl-6 and Ctrl-minus. How a terminal's control bytes reach the table.
std::optional<PcKey> key_of_control_code(std::uint8_t code);

// What typed text gives: the character code of the typed-character rule and no scan code, the
// key being unknown. Every front end takes text from the keyboard layout through this.
std::optional<KeyPress> typed_key_press(char32_t typed);

}  // namespace velra
