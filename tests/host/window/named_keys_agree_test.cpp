// SPDX-License-Identifier: GPL-2.0-or-later
// The named keys and Ctrl with a letter come out of every front end as the same key presses:
// what the terminal's decoder makes of a terminal's bytes, the window of SDL's key and the
// browser of the page's.
#include <gtest/gtest.h>

#include <string_view>

#include "host/browser/browser_keys.h"
#include "host/terminal/codec/key_decoder.h"
#include "host/window/window_keys.h"
#include "machine/key_codes.h"

namespace velra {
namespace {

std::optional<KeyPress> terminal_key(std::string_view bytes) {
  terminal::KeyDecoder decoder;
  decoder.feed(bytes);
  decoder.timeout();  // a lone Esc is settled only when no more bytes come
  const auto event = decoder.next();
  if (!event || event->kind != terminal::KeyEventKind::key || decoder.next()) return std::nullopt;
  return event->key;
}

std::optional<KeyPress> window_key(SDL_Scancode scancode, std::uint16_t modifiers) {
  const auto key = window::key_of_key_down(scancode, modifiers);
  if (!key || key->action != window::KeyAction::key) return std::nullopt;
  return key->key;
}

std::optional<KeyPress> browser_key(int key_code, unsigned modifiers) {
  const auto key = browser::key_of_key_down(key_code, 0, modifiers);
  if (!key || key->ctrl_break) return std::nullopt;
  return key->key;
}

TEST(NamedKeys, EveryFrontEndGivesThePcKeyboardsKeyPress) {
  struct Case {
    const char* what;
    std::string_view terminal_bytes;
    SDL_Scancode sdl_scancode;
    std::uint16_t sdl_modifiers;
    int dom_key_code;
    unsigned dom_modifiers;
    KeyPress expected;
  };
  const Case cases[] = {
      {"Enter", "\r", SDL_SCANCODE_RETURN, 0, 13, 0, key_press::enter},
      {"keypad Enter", "\x1bOM", SDL_SCANCODE_KP_ENTER, KMOD_NUM, 13, 0, key_press::enter},
      {"Esc", "\x1b", SDL_SCANCODE_ESCAPE, 0, 27, 0, key_press::escape},
      {"Tab", "\t", SDL_SCANCODE_TAB, 0, 9, 0, key_press::tab},
      {"Shift-Tab", "\x1b[Z", SDL_SCANCODE_TAB, KMOD_LSHIFT, 9, browser::modifier::shift,
       key_press::shift_tab},
      {"Backspace", "\x7f", SDL_SCANCODE_BACKSPACE, 0, 8, 0, key_press::backspace},
      {"Down", "\x1b[B", SDL_SCANCODE_DOWN, 0, 40, 0, {0, scan_code::down}},
      {"F1", "\x1bOP", SDL_SCANCODE_F1, 0, 112, 0, {0, scan_code::f1}},
      {"Ctrl-A", "\x01", SDL_SCANCODE_A, KMOD_LCTRL, 65, browser::modifier::ctrl, {1, 0x1e}},
      {"Ctrl-P", "\x10", SDL_SCANCODE_P, KMOD_RCTRL, 80, browser::modifier::ctrl, {16, 0x19}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(terminal_key(c.terminal_bytes), c.expected);
    EXPECT_EQ(window_key(c.sdl_scancode, c.sdl_modifiers), c.expected);
    EXPECT_EQ(browser_key(c.dom_key_code, c.dom_modifiers), c.expected);
  }
}

}  // namespace
}  // namespace velra
