// SPDX-License-Identifier: GPL-2.0-or-later
// The codes the program acts on, by name: the scan codes and character codes of its keys and
// the whole keys the front ends give for a break, a suspend, a quit and a repaint. All of them are
// read off the keyboard table; nothing here is a second source of a code.
#pragma once

#include <cstdint>

#include "machine/front_end.h"
#include "machine/keyboard_table.h"

namespace velra {

namespace key_code_detail {
constexpr KeyPress row(PcKey key, Modifiers modifiers = {}) {
  return *key_press_of(key, modifiers);
}
constexpr std::uint8_t scan(PcKey key) {
  return row(key).scan;
}
constexpr std::uint8_t code(PcKey key, Modifiers modifiers = {}) {
  return row(key, modifiers).code;
}
inline constexpr Modifiers ctrl{false, true, false};
inline constexpr Modifiers shift{true, false, false};
}  // namespace key_code_detail

// Scan codes (the second part of a two-part key).
namespace scan_code {
using key_code_detail::scan;
inline constexpr std::uint8_t escape = scan(PcKey::escape);
inline constexpr std::uint8_t backspace = scan(PcKey::backspace);
inline constexpr std::uint8_t tab = scan(PcKey::tab);  // also Shift-Tab, with character code 0
inline constexpr std::uint8_t enter = scan(PcKey::enter);
inline constexpr std::uint8_t space = scan(PcKey::space);
inline constexpr std::uint8_t f1 = scan(PcKey::f1);  // F1-F10 run on from here
inline constexpr std::uint8_t f2 = scan(PcKey::f2);
inline constexpr std::uint8_t f5 = scan(PcKey::f5);
inline constexpr std::uint8_t home = scan(PcKey::home);
inline constexpr std::uint8_t up = scan(PcKey::up);
inline constexpr std::uint8_t page_up = scan(PcKey::page_up);
inline constexpr std::uint8_t left = scan(PcKey::left);
inline constexpr std::uint8_t right = scan(PcKey::right);
inline constexpr std::uint8_t end = scan(PcKey::end);
inline constexpr std::uint8_t down = scan(PcKey::down);
inline constexpr std::uint8_t page_down = scan(PcKey::page_down);
inline constexpr std::uint8_t insert = scan(PcKey::insert);
inline constexpr std::uint8_t del = scan(PcKey::del);
}  // namespace scan_code

// Character codes.
namespace key_code {
using key_code_detail::code;
using key_code_detail::ctrl;
inline constexpr std::uint8_t ctrl_c = code(PcKey::c, ctrl);
inline constexpr std::uint8_t backspace = code(PcKey::backspace);
inline constexpr std::uint8_t tab = code(PcKey::tab);
inline constexpr std::uint8_t enter = code(PcKey::enter);
inline constexpr std::uint8_t ctrl_z = code(PcKey::z, ctrl);
inline constexpr std::uint8_t escape = code(PcKey::escape);
inline constexpr std::uint8_t ctrl_backslash = code(PcKey::backslash, ctrl);
inline constexpr std::uint8_t space = code(PcKey::space);
}  // namespace key_code

// Whole keys as the firmware gives them.
namespace key_press {
using key_code_detail::ctrl;
using key_code_detail::row;
using key_code_detail::shift;
inline constexpr KeyPress ctrl_break = row(PcKey::c, ctrl);
inline constexpr KeyPress ctrl_z = row(PcKey::z, ctrl);
inline constexpr KeyPress ctrl_backslash = row(PcKey::backslash, ctrl);
inline constexpr KeyPress ctrl_l = row(PcKey::l, ctrl);
inline constexpr KeyPress escape = row(PcKey::escape);
inline constexpr KeyPress enter = row(PcKey::enter);
inline constexpr KeyPress tab = row(PcKey::tab);
inline constexpr KeyPress shift_tab = row(PcKey::tab, shift);
inline constexpr KeyPress backspace = row(PcKey::backspace);
inline constexpr KeyPress space = row(PcKey::space);
}  // namespace key_press

}  // namespace velra
