// SPDX-License-Identifier: GPL-2.0-or-later
#include "machine/keyboard_table.h"

#include "core/typed_character.h"

namespace velra {

namespace {

// The letters in alphabetical order, as their make codes lie on the keyboard's rows.
constexpr std::array<PcKey, 26> letters = {
    PcKey::a, PcKey::b, PcKey::c, PcKey::d, PcKey::e, PcKey::f, PcKey::g, PcKey::h, PcKey::i,
    PcKey::j, PcKey::k, PcKey::l, PcKey::m, PcKey::n, PcKey::o, PcKey::p, PcKey::q, PcKey::r,
    PcKey::s, PcKey::t, PcKey::u, PcKey::v, PcKey::w, PcKey::x, PcKey::y, PcKey::z};

constexpr std::uint8_t character_of(std::uint16_t word) {
  return static_cast<std::uint8_t>(word & 0xff);
}

}  // namespace

PcKey letter_key(int letter) {
  return letters[static_cast<std::size_t>(letter)];
}

PcKey digit_key(int digit) {
  return digit == 0 ? PcKey::digit_0
                    : static_cast<PcKey>(static_cast<int>(PcKey::digit_1) + digit - 1);
}

PcKey function_key(int number) {
  if (number == 11) return PcKey::f11;
  if (number == 12) return PcKey::f12;
  return static_cast<PcKey>(static_cast<int>(PcKey::f1) + number - 1);
}

std::optional<TypingKey> key_typing(std::uint8_t ascii) {
  if (ascii < 0x20 || ascii > 0x7e) return std::nullopt;
  for (std::size_t row = 0; row < keyboard_table.size(); ++row) {
    const KeyCodes& codes = keyboard_table[row];
    // The scan code must be the row's own: Shift-Tab's 0F00 types nothing.
    if (codes.normal != 0 && character_of(codes.normal) == ascii) {
      return TypingKey{static_cast<PcKey>(row), false};
    }
    if (codes.shift != 0 && character_of(codes.shift) == ascii) {
      return TypingKey{static_cast<PcKey>(row), true};
    }
  }
  return std::nullopt;
}

std::optional<PcKey> key_of_control_code(std::uint8_t code) {
  if (code >= 0x20) return std::nullopt;
  // NUL is Ctrl-2 (Ctrl-@ on a US keyboard), the one Ctrl chord whose character code is 0.
  if (code == 0) return PcKey::digit_2;
  // Letters first: Ctrl-J, not Ctrl-Enter, is the key that types 10.
  for (const PcKey key : letters) {
    if (character_of(key_codes(key).control) == code) return key;
  }
  for (std::size_t row = 0; row < keyboard_table.size(); ++row) {
    const std::uint16_t control = keyboard_table[row].control;
    if (control != 0 && character_of(control) == code) return static_cast<PcKey>(row);
  }
  return std::nullopt;
}

std::optional<KeyPress> typed_key_press(char32_t typed) {
  if (const auto code = typed_cp437_code(typed)) return KeyPress{*code, 0};
  return std::nullopt;
}

}  // namespace velra
