/*
 * Turns SDL keyboard input into the key presses the program reads, in two halves that hold no
 * state. Key-down events give editing, function and control keys, or an action such as switching
 * full screen; text input gives printable characters as code page 437 codes. Plain letters and
 * digits yield nothing from the key-down half, so one stroke does not count twice. The Num Lock
 * bit decides which half owns the keypad digits.
 */
#include "platform/window/window_keys.h"

#include "core/code_page_437.h"
#include "core/typed_character.h"
#include "platform/key_codes.h"

namespace velra::window {

namespace {

// The leading 0 tells the reader that the key is named by the second byte, so Up is 0 followed by
// its scan code.
WindowKey two_part(std::uint8_t scan) {
  return {KeyAction::key, {0, scan}};
}

WindowKey code(std::uint8_t c) {
  return {KeyAction::key, {c, 0}};
}

// The keypad with Num Lock off is the cursor block; with it on the digits come as text.
std::optional<WindowKey> keypad_cursor_key(SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_KP_7:
      return two_part(scan_code::home);
    case SDL_SCANCODE_KP_8:
      return two_part(scan_code::up);
    case SDL_SCANCODE_KP_9:
      return two_part(scan_code::page_up);
    case SDL_SCANCODE_KP_4:
      return two_part(scan_code::left);
    case SDL_SCANCODE_KP_6:
      return two_part(scan_code::right);
    case SDL_SCANCODE_KP_1:
      return two_part(scan_code::end);
    case SDL_SCANCODE_KP_2:
      return two_part(scan_code::down);
    case SDL_SCANCODE_KP_3:
      return two_part(scan_code::page_down);
    case SDL_SCANCODE_KP_0:
      return two_part(scan_code::insert);
    case SDL_SCANCODE_KP_PERIOD:
      return two_part(scan_code::del);
    // Keypad 5 has no cursor meaning and ends here, like any other key not listed.
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<WindowKey> key_of_key_down(SDL_Scancode scancode, std::uint16_t modifiers) {
  const bool ctrl = (modifiers & KMOD_CTRL) != 0;
  const bool alt = (modifiers & KMOD_ALT) != 0;
  const bool num_lock = (modifiers & KMOD_NUM) != 0;
  // Tested before the switch further down, which ignores modifiers and would turn Alt-Enter into a
  // plain Enter.
  if (scancode == SDL_SCANCODE_F11 ||
      (alt && (scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER))) {
    return WindowKey{KeyAction::toggle_full_screen, {}};
  }
  // Has to come before the letter range below: C lies in it and would come out as code 3 instead
  // of a break.
  if (ctrl && (scancode == SDL_SCANCODE_C || scancode == SDL_SCANCODE_PAUSE ||
               scancode == SDL_SCANCODE_CANCEL)) {
    return WindowKey{KeyAction::ctrl_break, {}};
  }
  if (ctrl && scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    // Ctrl with a letter types its control code, as on the PC (Ctrl-A is 1).
    return code(static_cast<std::uint8_t>(scancode - SDL_SCANCODE_A + 1));
  }
  // Counts on SDL numbering F1 to F10 in sequence, as the scan codes must be too: F3 gives f1 + 2.
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10) {
    return two_part(static_cast<std::uint8_t>(scan_code::f1 + (scancode - SDL_SCANCODE_F1)));
  }
  switch (scancode) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return code(key_code::enter);
    case SDL_SCANCODE_ESCAPE:
      return code(key_code::escape);
    case SDL_SCANCODE_TAB:
      return code(key_code::tab);
    case SDL_SCANCODE_BACKSPACE:
      return code(key_code::backspace);
    case SDL_SCANCODE_UP:
      return two_part(scan_code::up);
    case SDL_SCANCODE_DOWN:
      return two_part(scan_code::down);
    case SDL_SCANCODE_LEFT:
      return two_part(scan_code::left);
    case SDL_SCANCODE_RIGHT:
      return two_part(scan_code::right);
    case SDL_SCANCODE_HOME:
      return two_part(scan_code::home);
    case SDL_SCANCODE_END:
      return two_part(scan_code::end);
    case SDL_SCANCODE_PAGEUP:
      return two_part(scan_code::page_up);
    case SDL_SCANCODE_PAGEDOWN:
      return two_part(scan_code::page_down);
    case SDL_SCANCODE_INSERT:
      return two_part(scan_code::insert);
    case SDL_SCANCODE_DELETE:
      return two_part(scan_code::del);
    default:
      break;
  }
  // With Num Lock on, a keypad digit must give nothing here, or 7 would act as Home and also
  // arrive as text.
  if (!num_lock) return keypad_cursor_key(scancode);
  return std::nullopt;
}

// Text that does not decode gives an empty list; a character without a code is dropped alone and
// the rest keep their order.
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
