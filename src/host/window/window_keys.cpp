// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/window/window_keys.h"

#include "core/code_page_437.h"
#include "core/typed_character.h"
#include "machine/key_codes.h"
#include "machine/named_keys.h"

namespace velra::window {

namespace {

WindowKey pressed(NamedKey key, bool shift) {
  return {KeyAction::key, key_press_of(key, shift)};
}

std::optional<NamedKey> named_key(SDL_Scancode scancode) {
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10) {
    return named_function_key(scancode - SDL_SCANCODE_F1 + 1);
  }
  switch (scancode) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return NamedKey::enter;
    case SDL_SCANCODE_ESCAPE:
      return NamedKey::escape;
    case SDL_SCANCODE_TAB:
      return NamedKey::tab;
    case SDL_SCANCODE_BACKSPACE:
      return NamedKey::backspace;
    case SDL_SCANCODE_UP:
      return NamedKey::up;
    case SDL_SCANCODE_DOWN:
      return NamedKey::down;
    case SDL_SCANCODE_LEFT:
      return NamedKey::left;
    case SDL_SCANCODE_RIGHT:
      return NamedKey::right;
    case SDL_SCANCODE_HOME:
      return NamedKey::home;
    case SDL_SCANCODE_END:
      return NamedKey::end;
    case SDL_SCANCODE_PAGEUP:
      return NamedKey::page_up;
    case SDL_SCANCODE_PAGEDOWN:
      return NamedKey::page_down;
    case SDL_SCANCODE_INSERT:
      return NamedKey::insert;
    case SDL_SCANCODE_DELETE:
      return NamedKey::del;
    default:
      return std::nullopt;
  }
}

// The keypad with Num Lock off is the cursor block; with it on the digits come as text.
std::optional<NamedKey> keypad_cursor_key(SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_KP_7:
      return NamedKey::home;
    case SDL_SCANCODE_KP_8:
      return NamedKey::up;
    case SDL_SCANCODE_KP_9:
      return NamedKey::page_up;
    case SDL_SCANCODE_KP_4:
      return NamedKey::left;
    case SDL_SCANCODE_KP_6:
      return NamedKey::right;
    case SDL_SCANCODE_KP_1:
      return NamedKey::end;
    case SDL_SCANCODE_KP_2:
      return NamedKey::down;
    case SDL_SCANCODE_KP_3:
      return NamedKey::page_down;
    case SDL_SCANCODE_KP_0:
      return NamedKey::insert;
    case SDL_SCANCODE_KP_PERIOD:
      return NamedKey::del;
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<WindowKey> key_of_key_down(SDL_Scancode scancode, std::uint16_t modifiers) {
  const bool ctrl = (modifiers & KMOD_CTRL) != 0;
  const bool alt = (modifiers & KMOD_ALT) != 0;
  const bool shift = (modifiers & KMOD_SHIFT) != 0;
  const bool num_lock = (modifiers & KMOD_NUM) != 0;
  if (scancode == SDL_SCANCODE_F11 ||
      (alt && (scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER))) {
    return WindowKey{KeyAction::toggle_full_screen, {}};
  }
  if (ctrl && (scancode == SDL_SCANCODE_C || scancode == SDL_SCANCODE_PAUSE ||
               scancode == SDL_SCANCODE_CANCEL)) {
    return WindowKey{KeyAction::ctrl_break, {}};
  }
  if (ctrl && scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    // Ctrl with a letter types its control code, as on the PC (Ctrl-A is 1).
    return WindowKey{KeyAction::key,
                     key_press::ctrl_letter(static_cast<std::size_t>(scancode - SDL_SCANCODE_A))};
  }
  if (const auto key = named_key(scancode)) return pressed(*key, shift);
  if (!num_lock) {
    if (const auto key = keypad_cursor_key(scancode)) return pressed(*key, shift);
  }
  return std::nullopt;
}

std::vector<KeyPress> keys_of_text(std::string_view utf8) {
  std::vector<KeyPress> keys;
  const auto chars = decode_utf8(utf8);
  if (!chars) return keys;
  for (const char32_t ch : *chars) {
    if (const auto c = typed_cp437_code(ch)) keys.push_back({*c, 0});
  }
  return keys;
}

}  // namespace velra::window
