// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/window/window_keys.h"

#include <gtest/gtest.h>

#include "machine/console.h"
#include "machine/key_input.h"

namespace velra::window {
namespace {

TEST(WindowKeys, KeysMapToTheCodesOfThePcKeyboard) {
  struct Case {
    const char* name;
    SDL_Scancode scancode;
    std::uint16_t modifiers;
    std::optional<KeyInput> expected;
  };
  const auto key = [](std::uint8_t code, std::uint8_t scan = 0) {
    return std::optional<KeyInput>(KeyInput{KeyInputKind::key, {code, scan}});
  };
  const std::optional<KeyInput> ctrl_break =
      KeyInput{KeyInputKind::ctrl_break, key_press::ctrl_break};
  const Case cases[] = {
      {"up", SDL_SCANCODE_UP, 0, key(0, scan_code::up)},
      {"down", SDL_SCANCODE_DOWN, 0, key(0, scan_code::down)},
      {"left", SDL_SCANCODE_LEFT, 0, key(0, scan_code::left)},
      {"right", SDL_SCANCODE_RIGHT, 0, key(0, scan_code::right)},
      {"page up", SDL_SCANCODE_PAGEUP, 0, key(0, scan_code::page_up)},
      {"page down", SDL_SCANCODE_PAGEDOWN, 0, key(0, scan_code::page_down)},
      {"home", SDL_SCANCODE_HOME, 0, key(0, scan_code::home)},
      {"end", SDL_SCANCODE_END, 0, key(0, scan_code::end)},
      {"F1", SDL_SCANCODE_F1, 0, key(0, scan_code::f1)},
      {"F2", SDL_SCANCODE_F2, 0, key(0, scan_code::f2)},
      {"F5", SDL_SCANCODE_F5, 0, key(0, scan_code::f5)},
      {"F10", SDL_SCANCODE_F10, 0, key(0, 68)},
      {"enter", SDL_SCANCODE_RETURN, 0, key(key_code::enter, scan_code::enter)},
      {"keypad enter", SDL_SCANCODE_KP_ENTER, KMOD_NUM, key(key_code::enter, scan_code::enter)},
      {"esc", SDL_SCANCODE_ESCAPE, 0, key(key_code::escape, scan_code::escape)},
      {"tab", SDL_SCANCODE_TAB, 0, key(key_code::tab, scan_code::tab)},
      {"shift-tab", SDL_SCANCODE_TAB, KMOD_LSHIFT, key(0, scan_code::tab)},
      {"backspace", SDL_SCANCODE_BACKSPACE, 0, key(key_code::backspace, scan_code::backspace)},
      // Printable keys give nothing here: their character comes as text input.
      {"letter", SDL_SCANCODE_A, 0, std::nullopt},
      {"space", SDL_SCANCODE_SPACE, 0, std::nullopt},
      {"shift alone", SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, std::nullopt},
      // The keypad: digits as text with Num Lock on, the cursor keys with it off.
      {"keypad 8, num lock on", SDL_SCANCODE_KP_8, KMOD_NUM, std::nullopt},
      {"keypad 8, num lock off", SDL_SCANCODE_KP_8, 0, key(0, scan_code::up)},
      {"keypad 2, num lock off", SDL_SCANCODE_KP_2, 0, key(0, scan_code::down)},
      {"keypad 9, num lock off", SDL_SCANCODE_KP_9, 0, key(0, scan_code::page_up)},
      {"keypad 3, num lock off", SDL_SCANCODE_KP_3, 0, key(0, scan_code::page_down)},
      {"keypad 7, num lock off", SDL_SCANCODE_KP_7, 0, key(0, scan_code::home)},
      {"keypad 1, num lock off", SDL_SCANCODE_KP_1, 0, key(0, scan_code::end)},
      {"keypad 0, num lock off", SDL_SCANCODE_KP_0, 0, key(0, scan_code::insert)},
      {"keypad point, num lock off", SDL_SCANCODE_KP_PERIOD, 0, key(0, scan_code::del)},
      {"keypad 5, num lock off", SDL_SCANCODE_KP_5, 0, std::nullopt},
      // Breaking off and the window's own keys.
      {"ctrl-c", SDL_SCANCODE_C, KMOD_LCTRL, ctrl_break},
      {"ctrl-break", SDL_SCANCODE_PAUSE, KMOD_RCTRL, ctrl_break},
      {"pause alone", SDL_SCANCODE_PAUSE, 0, std::nullopt},
      {"ctrl-a", SDL_SCANCODE_A, KMOD_LCTRL, key(1, 0x1e)},
      // Chords by the key, as the firmware answers them: Alt is looked at before Ctrl.
      {"alt-a", SDL_SCANCODE_A, KMOD_LALT, key(0, 0x1e)},
      {"ctrl-alt-a is alt-a", SDL_SCANCODE_A, KMOD_LCTRL | KMOD_LALT, key(0, 0x1e)},
      {"alt-1", SDL_SCANCODE_1, KMOD_RALT, key(0, 0x78)},
      {"ctrl-1 has no code", SDL_SCANCODE_1, KMOD_LCTRL, std::nullopt},
      {"ctrl-2 is NUL", SDL_SCANCODE_2, KMOD_LCTRL, key(0, 0x03)},
      {"AltGr with a letter types by text", SDL_SCANCODE_Q, KMOD_MODE, std::nullopt},
      {"shift-F1", SDL_SCANCODE_F1, KMOD_LSHIFT, key(0, 0x54)},
      {"ctrl-down", SDL_SCANCODE_DOWN, KMOD_LCTRL, key(0, 0x91)},
      {"F12", SDL_SCANCODE_F12, 0, key(0, 0x86)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(key_of_key_down(c.scancode, c.modifiers), c.expected);
  }
}

TEST(WindowKeys, AltEnterAndF11AreTheWindowsOwn) {
  struct Case {
    const char* name;
    SDL_Scancode scancode;
    std::uint16_t modifiers;
    bool toggles;
  };
  const Case cases[] = {
      {"alt-enter", SDL_SCANCODE_RETURN, KMOD_LALT, true},
      {"alt-keypad enter", SDL_SCANCODE_KP_ENTER, KMOD_RALT, true},
      {"F11", SDL_SCANCODE_F11, 0, true},
      {"enter", SDL_SCANCODE_RETURN, 0, false},
      {"ctrl-enter", SDL_SCANCODE_RETURN, KMOD_LCTRL, false},
      {"F12", SDL_SCANCODE_F12, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(toggles_full_screen(c.scancode, c.modifiers), c.toggles);
  }
}

TEST(WindowKeys, TypedTextBecomesCodePage437Codes) {
  const std::vector<KeyPress> expected = {{'a', 0}, {' ', 0}, {'Q', 0}, {0x81, 0}, {0x9c, 0}};
  EXPECT_EQ(keys_of_text("a Q\xc3\xbc\xc2\xa3"), expected);  // u with umlaut, pound sign
  EXPECT_TRUE(keys_of_text("\xe2\x82\xac").empty());         // the euro is not in the page
  EXPECT_TRUE(keys_of_text("\xc3").empty());                 // a cut sequence
  // A note is drawn at 13 but typing one is not Enter; a no-break space is the page's 255.
  const std::vector<KeyPress> symbols = {{0xff, 0}, {0xc4, 0}};
  EXPECT_EQ(keys_of_text("\xe2\x99\xaa\xc2\xa0\xe2\x98\xba\xe2\x94\x80"), symbols);
}

TEST(WindowKeys, TextOfAChordWithCtrlOrAltIsLeftToItsKey) {
  // The key going down gave the chord's code; the text SDL sends with it would type it twice.
  EXPECT_TRUE(keys_of_text("a", KMOD_LALT).empty());
  EXPECT_TRUE(keys_of_text("a", KMOD_RCTRL).empty());
  // Shift and AltGr (SDL's mode key) type what the layout says.
  EXPECT_EQ(keys_of_text("A", KMOD_LSHIFT), (std::vector<KeyPress>{{'A', 0}}));
  EXPECT_EQ(keys_of_text("@", KMOD_MODE), (std::vector<KeyPress>{{'@', 0}}));
}

}  // namespace
}  // namespace velra::window
