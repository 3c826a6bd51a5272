// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/window/window_keys.h"

#include "core/code_page_437.h"
#include "machine/key_codes.h"
#include "machine/keyboard_table.h"

namespace velra::window {

namespace {

// The keys that type no character.
std::optional<PcKey> named_key(SDL_Scancode scancode) {
  // function_key counts from 1, so F1 gives 1 and F10 gives 10. F11 has no case below, as
  // toggles_full_screen claims it first.
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10) {
    return function_key(scancode - SDL_SCANCODE_F1 + 1);
  }
  switch (scancode) {
    case SDL_SCANCODE_F12:
      return PcKey::f12;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return PcKey::enter;
    case SDL_SCANCODE_ESCAPE:
      return PcKey::escape;
    case SDL_SCANCODE_TAB:
      return PcKey::tab;
    case SDL_SCANCODE_BACKSPACE:
      return PcKey::backspace;
    case SDL_SCANCODE_UP:
      return PcKey::up;
    case SDL_SCANCODE_DOWN:
      return PcKey::down;
    case SDL_SCANCODE_LEFT:
      return PcKey::left;
    case SDL_SCANCODE_RIGHT:
      return PcKey::right;
    case SDL_SCANCODE_HOME:
      return PcKey::home;
    case SDL_SCANCODE_END:
      return PcKey::end;
    case SDL_SCANCODE_PAGEUP:
      return PcKey::page_up;
    case SDL_SCANCODE_PAGEDOWN:
      return PcKey::page_down;
    case SDL_SCANCODE_INSERT:
      return PcKey::insert;
    case SDL_SCANCODE_DELETE:
      return PcKey::del;
    default:
      return std::nullopt;
  }
}

// The keys that type a character, by their place on the keyboard.
std::optional<PcKey> typing_key(SDL_Scancode scancode) {
  // letter_key counts from 0: A gives 0 and Z gives 25.
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    return letter_key(scancode - SDL_SCANCODE_A);
  }
  // SDL numbers the digit row 1 to 9 and then 0, so 0 lies outside this range and has its own case
  // below.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
    return digit_key(scancode - SDL_SCANCODE_1 + 1);
  }
  switch (scancode) {
    case SDL_SCANCODE_0:
      return PcKey::digit_0;
    case SDL_SCANCODE_MINUS:
      return PcKey::minus;
    case SDL_SCANCODE_EQUALS:
      return PcKey::equals;
    case SDL_SCANCODE_LEFTBRACKET:
      return PcKey::left_bracket;
    case SDL_SCANCODE_RIGHTBRACKET:
      return PcKey::right_bracket;
    case SDL_SCANCODE_BACKSLASH:
      return PcKey::backslash;
    case SDL_SCANCODE_SEMICOLON:
      return PcKey::semicolon;
    case SDL_SCANCODE_APOSTROPHE:
      return PcKey::apostrophe;
    case SDL_SCANCODE_GRAVE:
      return PcKey::grave;
    case SDL_SCANCODE_COMMA:
      return PcKey::comma;
    case SDL_SCANCODE_PERIOD:
      return PcKey::period;
    case SDL_SCANCODE_SLASH:
      return PcKey::slash;
    case SDL_SCANCODE_SPACE:
      return PcKey::space;
    default:
      return std::nullopt;
  }
}

// The keypad with Num Lock off is the cursor block; with it on the digits come as text.
std::optional<PcKey> keypad_cursor_key(SDL_Scancode scancode) {
  // Keypad 5 has no case here and so gives no key.
  switch (scancode) {
    case SDL_SCANCODE_KP_7:
      return PcKey::home;
    case SDL_SCANCODE_KP_8:
      return PcKey::up;
    case SDL_SCANCODE_KP_9:
      return PcKey::page_up;
    case SDL_SCANCODE_KP_4:
      return PcKey::left;
    case SDL_SCANCODE_KP_6:
      return PcKey::right;
    case SDL_SCANCODE_KP_1:
      return PcKey::end;
    case SDL_SCANCODE_KP_2:
      return PcKey::down;
    case SDL_SCANCODE_KP_3:
      return PcKey::page_down;
    case SDL_SCANCODE_KP_0:
      return PcKey::insert;
    case SDL_SCANCODE_KP_PERIOD:
      return PcKey::del;
    default:
      return std::nullopt;
  }
}

// AltGr is SDL's mode key, not Alt: what it types comes as text.
Modifiers modifiers_of(std::uint16_t modifiers) {
  // Each mask covers the left and the right key of its kind, so either one counts.
  return {(modifiers & KMOD_SHIFT) != 0, (modifiers & KMOD_CTRL) != 0, (modifiers & KMOD_ALT) != 0};
}

// A key can exist while its chord has no code; key_press_of then gives nothing and the event is
// dropped.
std::optional<KeyInput> pressed(PcKey key, Modifiers modifiers) {
  const auto press = key_press_of(key, modifiers);
  if (!press) return std::nullopt;
  return KeyInput{KeyInputKind::key, *press};
}

}  // namespace

// The session asks this before key_of_key_down, which would otherwise hand Alt-Enter to the
// program as an Enter chord. F11 counts with any modifiers, Enter only with Alt.
bool toggles_full_screen(SDL_Scancode scancode, std::uint16_t modifiers) {
  return scancode == SDL_SCANCODE_F11 ||
         ((modifiers & KMOD_ALT) != 0 &&
          (scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER));
}

// The order of the tests decides which meaning wins: break, then named keys, then Ctrl or Alt
// chords, then the keypad. An empty result for a plain letter is normal, since its character
// arrives through keys_of_text.
std::optional<KeyInput> key_of_key_down(SDL_Scancode scancode, std::uint16_t modifiers) {
  const Modifiers mods = modifiers_of(modifiers);
  // This must come before the typing keys: C is also a letter there, so Ctrl-C would otherwise be
  // looked up as an ordinary chord and never reach press_break.
  if (mods.ctrl && (scancode == SDL_SCANCODE_C || scancode == SDL_SCANCODE_PAUSE ||
                    scancode == SDL_SCANCODE_CANCEL)) {
    return KeyInput{KeyInputKind::ctrl_break, key_press::ctrl_break};
  }
  // Named keys type no text, so they are answered here with any modifiers. The result is returned
  // even when the chord has no code, and no later table is tried.
  if (const auto key = named_key(scancode)) return pressed(*key, mods);
  // A chord with Ctrl or Alt is the firmware's by the key; alone or with Shift the layout's
  // text says what was typed.
  if (mods.ctrl || mods.alt) {
    // A key missing from this table falls through, so Ctrl with keypad 7 and Num Lock off still
    // becomes Ctrl-Home.
    if (const auto key = typing_key(scancode)) return pressed(*key, mods);
  }
  // With Num Lock on the keypad is left out here; otherwise a digit would arrive both as a cursor
  // key and as text.
  if ((modifiers & KMOD_NUM) == 0) {
    if (const auto key = keypad_cursor_key(scancode)) return pressed(*key, mods);
  }
  return std::nullopt;
}

std::vector<KeyPress> keys_of_text(std::string_view utf8, std::uint16_t modifiers) {
  std::vector<KeyPress> keys;
  if ((modifiers & (KMOD_CTRL | KMOD_ALT)) != 0) return keys;
  // When decoding fails the whole text is dropped, not just the part that could not be read.
  const auto chars = decode_utf8(utf8);
  if (!chars) return keys;
  for (const char32_t ch : *chars) {
    // A character without a code is skipped and the others keep their order, so one text event can
    // give several keys or none.
    if (const auto key = typed_key_press(ch)) keys.push_back(*key);
  }
  return keys;
}

}  // namespace velra::window
