// SPDX-License-Identifier: GPL-2.0-or-later
// The keys that type no character, by name, and what the PC's keyboard firmware gives for each:
// the one mapping the window and the browser share. Each front end names its own keys (SDL's
// scancodes, the page's keyCodes) as these.
#pragma once

#include "machine/front_end.h"

namespace velra {

enum class NamedKey {
  enter,
  escape,
  tab,
  backspace,
  up,
  down,
  left,
  right,
  home,
  end,
  page_up,
  page_down,
  insert,
  del,
  f1,  // F1-F10 run on from here
  f10 = f1 + 9,
};

// F1-F10 by number, 1-10.
constexpr NamedKey named_function_key(int number) {
  return static_cast<NamedKey>(static_cast<int>(NamedKey::f1) + number - 1);
}

// Enter, Esc, Tab and Backspace give their control code and their scan code; the cursor and
// function keys 0 and a scan code. Shift makes Tab Shift-Tab and leaves the others as they are.
KeyPress key_press_of(NamedKey key, bool shift);

}  // namespace velra
