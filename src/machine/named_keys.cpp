// SPDX-License-Identifier: GPL-2.0-or-later
#include "machine/named_keys.h"

#include <cstdint>

#include "machine/key_codes.h"

namespace velra {

namespace {

// KeyPress takes the character code first, so the 0 goes there and the scan code alone tells these
// keys apart: Up gives {0, 0x48}.
constexpr KeyPress two_part(std::uint8_t scan) {
  return {0, scan};
}

}  // namespace

KeyPress key_press_of(NamedKey key, bool shift) {
  switch (key) {
    case NamedKey::enter:
      return key_press::enter;
    case NamedKey::escape:
      return key_press::escape;
    case NamedKey::tab:
      // The one case that reads shift: 0x0F09 becomes 0x0F00, the same scan code with no
      // character.
      return shift ? key_press::shift_tab : key_press::tab;
    case NamedKey::backspace:
      return key_press::backspace;
    case NamedKey::up:
      return two_part(scan_code::up);
    case NamedKey::down:
      return two_part(scan_code::down);
    case NamedKey::left:
      return two_part(scan_code::left);
    case NamedKey::right:
      return two_part(scan_code::right);
    case NamedKey::home:
      return two_part(scan_code::home);
    case NamedKey::end:
      return two_part(scan_code::end);
    case NamedKey::page_up:
      return two_part(scan_code::page_up);
    case NamedKey::page_down:
      return two_part(scan_code::page_down);
    case NamedKey::insert:
      return two_part(scan_code::insert);
    case NamedKey::del:
      return two_part(scan_code::del);
    // F2 to F9 have no enumerators to name in a case, so the whole run F1-F10 lands here.
    default:
      break;
  }
  const int number = static_cast<int>(key) - static_cast<int>(NamedKey::f1);
  // Scan codes run in step with the enum: F10 is 0x3B + 9 = 0x44. The run ends there, as F11 is
  // 0x57, so number must stay within 0-9.
  return two_part(static_cast<std::uint8_t>(scan_code::f1 + number));
}

}  // namespace velra
