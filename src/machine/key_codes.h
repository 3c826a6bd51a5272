// SPDX-License-Identifier: GPL-2.0-or-later
// The keyboard firmware's codes, the one list of them: the character codes and scan codes of the
// keys the program acts on and the front ends give, and the two-part keys the front ends make.
#pragma once

#include <array>
#include <cstdint>

#include "machine/front_end.h"

namespace velra {

// Scan codes (the second part of a two-part key).
namespace scan_code {
inline constexpr std::uint8_t escape = 0x01;
inline constexpr std::uint8_t backspace = 0x0e;
inline constexpr std::uint8_t tab = 0x0f;  // also Shift-Tab, with character code 0
inline constexpr std::uint8_t enter = 0x1c;
inline constexpr std::uint8_t backslash = 0x2b;
inline constexpr std::uint8_t z = 0x2c;
inline constexpr std::uint8_t c = 0x2e;
inline constexpr std::uint8_t space = 0x39;
inline constexpr std::uint8_t ctrl_2 = 0x03;  // Ctrl-2, Ctrl-Space: character code 0
inline constexpr std::uint8_t f1 = 59;        // F1-F10 run on from here
inline constexpr std::uint8_t f2 = 60;
inline constexpr std::uint8_t f5 = 63;
inline constexpr std::uint8_t shift_f1 = 0x54;
inline constexpr std::uint8_t ctrl_f1 = 0x5e;
inline constexpr std::uint8_t alt_f1 = 0x68;
inline constexpr std::uint8_t f11 = 0x85;  // F11 and F12 and their Shift, Ctrl and Alt forms
inline constexpr std::uint8_t shift_f11 = 0x87;
inline constexpr std::uint8_t ctrl_f11 = 0x89;
inline constexpr std::uint8_t alt_f11 = 0x8b;
inline constexpr std::uint8_t home = 71;
inline constexpr std::uint8_t up = 72;
inline constexpr std::uint8_t page_up = 73;
inline constexpr std::uint8_t left = 75;
inline constexpr std::uint8_t right = 77;
inline constexpr std::uint8_t end = 79;
inline constexpr std::uint8_t down = 80;
inline constexpr std::uint8_t page_down = 81;
inline constexpr std::uint8_t insert = 0x52;
inline constexpr std::uint8_t del = 0x53;
inline constexpr std::uint8_t ctrl_left = 0x73;
inline constexpr std::uint8_t ctrl_right = 0x74;
inline constexpr std::uint8_t ctrl_end = 0x75;
inline constexpr std::uint8_t ctrl_page_down = 0x76;
inline constexpr std::uint8_t ctrl_home = 0x77;
inline constexpr std::uint8_t alt_1 = 0x78;  // Alt-1 to Alt-9 run on from here
inline constexpr std::uint8_t alt_0 = 0x81;
inline constexpr std::uint8_t ctrl_page_up = 0x84;
inline constexpr std::uint8_t ctrl_up = 0x8d;
inline constexpr std::uint8_t ctrl_down = 0x91;
inline constexpr std::uint8_t ctrl_insert = 0x92;
inline constexpr std::uint8_t ctrl_del = 0x93;
inline constexpr std::uint8_t alt_left_bracket = 0x1a;
inline constexpr std::uint8_t alt_o = 0x18;
// The letters of a US keyboard, a-z: the scan codes Ctrl and Alt with a letter give.
inline constexpr std::array<std::uint8_t, 26> letters = {
    0x1e, 0x30, 0x2e, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1f, 0x14, 0x16, 0x2f, 0x11, 0x2d, 0x15, 0x2c};
}  // namespace scan_code

// Character codes.
namespace key_code {
inline constexpr std::uint8_t ctrl_c = 3;
inline constexpr std::uint8_t backspace = 8;
inline constexpr std::uint8_t tab = 9;
inline constexpr std::uint8_t enter = 13;
inline constexpr std::uint8_t ctrl_z = 0x1a;
inline constexpr std::uint8_t escape = 27;
inline constexpr std::uint8_t ctrl_backslash = 0x1c;
inline constexpr std::uint8_t space = 32;
}  // namespace key_code

// Whole keys as the firmware gives them.
namespace key_press {
inline constexpr KeyPress ctrl_break{key_code::ctrl_c, scan_code::c};
inline constexpr KeyPress ctrl_z{key_code::ctrl_z, scan_code::z};
inline constexpr KeyPress ctrl_backslash{key_code::ctrl_backslash, scan_code::backslash};
inline constexpr KeyPress escape{key_code::escape, scan_code::escape};
inline constexpr KeyPress enter{key_code::enter, scan_code::enter};
inline constexpr KeyPress tab{key_code::tab, scan_code::tab};
inline constexpr KeyPress shift_tab{0, scan_code::tab};
inline constexpr KeyPress backspace{key_code::backspace, scan_code::backspace};
inline constexpr KeyPress space{key_code::space, scan_code::space};
inline constexpr KeyPress ctrl_2{0, scan_code::ctrl_2};
// Ctrl with the letter'th letter (0 for A): its control code, 1-26, and the letter's scan code.
constexpr KeyPress ctrl_letter(std::size_t letter) {
  return {static_cast<std::uint8_t>(letter + 1), scan_code::letters[letter]};
}
}  // namespace key_press

}  // namespace velra
