// SPDX-License-Identifier: GPL-2.0-or-later
// Every front end gives the PC keyboard's answer for the same key: what the terminal's decoder
// makes of a terminal's bytes, the window of SDL's key and the browser of the page's, each
// against the firmware's code for that key and chord. Where a front end cannot tell the chord
// (a terminal sends Ctrl-Enter as Enter) or keeps the key for itself, its column is empty.
#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

#include "host/browser/browser_keys.h"
#include "host/terminal/codec/key_decoder.h"
#include "host/window/window_keys.h"
#include "machine/key_codes.h"
#include "machine/key_input.h"

namespace velra {
namespace {

// Runs the bytes through a fresh decoder, so no state passes from one case to the next, and gives
// the key only if they make exactly one.
std::optional<KeyInput> terminal_key(std::string_view bytes) {
  terminal::KeyDecoder decoder;
  decoder.feed(bytes);
  decoder.timeout();  // a lone Esc is settled only when no more bytes come
  const auto event = decoder.next();
  // The second next() must come back empty: bytes that decode to two keys count as no answer, so a
  // sequence split into Esc and a letter fails its case.
  if (!event || decoder.next()) return std::nullopt;
  return *event;
}

// A key-down as SDL reports it: the key's position and the KMOD_ bits held with it.
struct SdlKey {
  SDL_Scancode scancode;
  std::uint16_t modifiers;
};

// A key-down as the page reports it: the numeric key code, the character typed, or 0 where the key
// makes none, and browser::modifier bits.
struct DomKey {
  int key_code;
  char32_t typed;
  unsigned modifiers;
};

// The firmware's pair, character code first and scan code second. Keys that make no character,
// such as F1 or Down, have code 0 and are told apart by the scan code alone.
KeyInput key(std::uint8_t code, std::uint8_t scan) {
  return {KeyInputKind::key, {code, scan}};
}

TEST(NamedKeys, EveryFrontEndGivesThePcKeyboardsKeyPress) {
  using namespace browser::modifier;
  struct Case {
    const char* what;
    // Empty skips the front end. Ctrl-2 needs a string_view with a length, because a plain "\0"
    // would convert to an empty string. "\x1b" stands apart from a following "a", "A" or "1"
    // because a hex escape would swallow those digits.
    std::optional<std::string_view> terminal_bytes;
    std::optional<SdlKey> sdl;
    std::optional<DomKey> dom;
    KeyInput expected;
  };
  // Ctrl-C is compared by kind as well as by code, so a front end that gave it as an ordinary key
  // would fail.
  const KeyInput ctrl_break{KeyInputKind::ctrl_break, key_press::ctrl_break};
  // In the terminal column the number after the semicolon is 1 plus Shift 1, Alt 2 and Ctrl 4, so
  // "1;7" is Ctrl-Alt. Where both are held Alt wins: Ctrl-Alt-F1 expects Alt-F1's scan code 0x68.
  // Ctrl with a letter keeps its low five bits, so P (0x50) gives 16 with or without Shift. Keypad
  // Enter comes with Num Lock on, which must change nothing.
  const Case cases[] = {
      {"Enter", "\r", SdlKey{SDL_SCANCODE_RETURN, 0}, DomKey{13, 0, 0}, key(13, 0x1c)},
      {"keypad Enter", "\x1bOM", SdlKey{SDL_SCANCODE_KP_ENTER, KMOD_NUM}, DomKey{13, 0, 0},
       key(13, 0x1c)},
      {"Esc", "\x1b", SdlKey{SDL_SCANCODE_ESCAPE, 0}, DomKey{27, 0, 0}, key(27, 0x01)},
      {"Tab", "\t", SdlKey{SDL_SCANCODE_TAB, 0}, DomKey{9, 0, 0}, key(9, 0x0f)},
      {"Shift-Tab", "\x1b[Z", SdlKey{SDL_SCANCODE_TAB, KMOD_LSHIFT}, DomKey{9, 0, shift},
       key(0, 0x0f)},
      {"Backspace", "\x7f", SdlKey{SDL_SCANCODE_BACKSPACE, 0}, DomKey{8, 0, 0}, key(8, 0x0e)},
      {"Down", "\x1b[B", SdlKey{SDL_SCANCODE_DOWN, 0}, DomKey{40, 0, 0}, key(0, 0x50)},
      {"Shift-Home is Home", "\x1b[1;2H", SdlKey{SDL_SCANCODE_HOME, KMOD_LSHIFT},
       DomKey{36, 0, shift}, key(0, 0x47)},
      {"Ctrl-Up", "\x1b[1;5A", SdlKey{SDL_SCANCODE_UP, KMOD_LCTRL}, DomKey{38, 0, ctrl},
       key(0, 0x8d)},
      {"Alt-Up", "\x1b[1;3A", SdlKey{SDL_SCANCODE_UP, KMOD_LALT}, DomKey{38, 0, alt}, key(0, 0x98)},
      {"Ctrl-Alt-Left is Alt-Left", "\x1b[1;7D", SdlKey{SDL_SCANCODE_LEFT, KMOD_LCTRL | KMOD_LALT},
       DomKey{37, 0, ctrl | alt}, key(0, 0x9b)},
      {"F1", "\x1bOP", SdlKey{SDL_SCANCODE_F1, 0}, DomKey{112, 0, 0}, key(0, 0x3b)},
      {"Shift-F1", "\x1b[1;2P", SdlKey{SDL_SCANCODE_F1, KMOD_RSHIFT}, DomKey{112, 0, shift},
       key(0, 0x54)},
      {"Ctrl-F5", "\x1b[15;5~", SdlKey{SDL_SCANCODE_F5, KMOD_LCTRL}, DomKey{116, 0, ctrl},
       key(0, 0x62)},
      {"Alt-F10", "\x1b[21;3~", SdlKey{SDL_SCANCODE_F10, KMOD_LALT}, DomKey{121, 0, alt},
       key(0, 0x71)},
      {"Ctrl-Alt-F1 is Alt-F1", "\x1b[1;7P", SdlKey{SDL_SCANCODE_F1, KMOD_LCTRL | KMOD_LALT},
       DomKey{112, 0, ctrl | alt}, key(0, 0x68)},
      {"F12 (the page's own)", "\x1b[24~", SdlKey{SDL_SCANCODE_F12, 0}, std::nullopt, key(0, 0x86)},
      {"Ctrl-A", "\x01", SdlKey{SDL_SCANCODE_A, KMOD_LCTRL}, DomKey{65, U'a', ctrl}, key(1, 0x1e)},
      {"Ctrl-P", "\x10", SdlKey{SDL_SCANCODE_P, KMOD_RCTRL}, DomKey{80, U'p', ctrl}, key(16, 0x19)},
      {"Ctrl-Shift-P is Ctrl-P", "\x10", SdlKey{SDL_SCANCODE_P, KMOD_RCTRL | KMOD_LSHIFT},
       DomKey{80, U'P', ctrl | shift}, key(16, 0x19)},
      {"Ctrl-2 is NUL", std::string_view("\0", 1), SdlKey{SDL_SCANCODE_2, KMOD_LCTRL},
       DomKey{50, U'2', ctrl}, key(0, 0x03)},
      {"Ctrl-6", "\x1e", SdlKey{SDL_SCANCODE_6, KMOD_LCTRL}, DomKey{54, U'6', ctrl},
       key(0x1e, 0x07)},
      {"Ctrl-]", "\x1d", SdlKey{SDL_SCANCODE_RIGHTBRACKET, KMOD_LCTRL}, DomKey{221, U']', ctrl},
       key(0x1d, 0x1b)},
      {"Alt-A",
       "\x1b"
       "a",
       SdlKey{SDL_SCANCODE_A, KMOD_LALT}, DomKey{65, U'a', alt}, key(0, 0x1e)},
      {"Alt-Shift-A is Alt-A",
       "\x1b"
       "A",
       SdlKey{SDL_SCANCODE_A, KMOD_LALT | KMOD_LSHIFT}, DomKey{65, U'A', alt | shift},
       key(0, 0x1e)},
      {"Alt-1",
       "\x1b"
       "1",
       SdlKey{SDL_SCANCODE_1, KMOD_LALT}, DomKey{49, U'1', alt}, key(0, 0x78)},
      {"Alt-minus", "\x1b-", SdlKey{SDL_SCANCODE_MINUS, KMOD_LALT}, DomKey{189, U'-', alt},
       key(0, 0x82)},
      // A terminal sends Ctrl-Alt-A as Esc and Ctrl-A; Esc then Ctrl-C typed fast must stay a
      // break, so the terminal keeps the two keys.
      {"Ctrl-Alt-A is Alt-A", std::nullopt, SdlKey{SDL_SCANCODE_A, KMOD_LCTRL | KMOD_LALT},
       DomKey{65, U'a', ctrl | alt}, key(0, 0x1e)},
      // Terminals send these as the unmodified key.
      {"Ctrl-Enter", std::nullopt, SdlKey{SDL_SCANCODE_RETURN, KMOD_LCTRL}, DomKey{13, 0, ctrl},
       key(0x0a, 0x1c)},
      {"Ctrl-Backspace", std::nullopt, SdlKey{SDL_SCANCODE_BACKSPACE, KMOD_LCTRL},
       DomKey{8, 0, ctrl}, key(0x7f, 0x0e)},
      {"Ctrl-C is Ctrl-Break", "\x03", SdlKey{SDL_SCANCODE_C, KMOD_LCTRL}, DomKey{67, U'c', ctrl},
       ctrl_break},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.terminal_bytes) {
      // The decoder's answer is optional, so no key, or more than one, also fails against the
      // expected value.
      EXPECT_EQ(terminal_key(*c.terminal_bytes), c.expected) << "terminal";
    }
    if (c.sdl) {
      EXPECT_EQ(window::key_of_key_down(c.sdl->scancode, c.sdl->modifiers), c.expected) << "window";
    }
    if (c.dom) {
      EXPECT_EQ(browser::key_of_key_down(c.dom->key_code, c.dom->typed, c.dom->modifiers),
                c.expected)
          << "browser";
    }
  }
}

// Typed text carries a character but no key position, so the expected scan code is 0 throughout.
// Characters outside ASCII must arrive as their code page 437 codes: e acute as 0x82, not as its
// Unicode value 0xe9.
TEST(NamedKeys, TypedTextGivesTheSameCodesInEveryFrontEnd) {
  struct Case {
    const char* what;
    std::string_view utf8;
    char32_t typed;
    // Empty means that no front end may give a key. The note is such a case because its glyph sits
    // at code 13 in the code page, which would arrive as Enter.
    std::optional<KeyPress> expected;
  };
  const Case cases[] = {
      {"a letter", "q", U'q', KeyPress{'q', 0}},
      {"a capital", "Q", U'Q', KeyPress{'Q', 0}},
      {"e acute", "\xc3\xa9", U'\u00e9', KeyPress{0x82, 0}},
      {"a box line", "\xe2\x94\x80", U'\u2500', KeyPress{0xc4, 0}},
      {"a no-break space", "\xc2\xa0", U'\u00a0', KeyPress{0xff, 0}},
      {"a note is not Enter", "\xe2\x99\xaa", U'\u266a', std::nullopt},
      {"the euro is not in the code page", "\xe2\x82\xac", U'\u20ac', std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto from_terminal = terminal_key(c.utf8);
    // Only the code pair is compared here; the kind of input is dropped so that the three results
    // have the same type.
    EXPECT_EQ(from_terminal ? std::optional<KeyPress>(from_terminal->key) : std::nullopt,
              c.expected)
        << "terminal";
    // A piece of text may hold several characters, so the window returns a list. The first entry
    // is compared here, and the size check below catches extra ones.
    const std::vector<KeyPress> from_window = window::keys_of_text(c.utf8);
    EXPECT_EQ(from_window.empty() ? std::nullopt : std::optional<KeyPress>(from_window.front()),
              c.expected)
        << "window";
    EXPECT_LE(from_window.size(), 1u);
    // Key code 0 with no modifiers leaves the typed character as the only thing that can decide
    // the answer.
    const auto from_browser = browser::key_of_key_down(0, c.typed, 0);
    EXPECT_EQ(from_browser ? std::optional<KeyPress>(from_browser->key) : std::nullopt, c.expected)
        << "browser";
  }
}

}  // namespace
}  // namespace velra
