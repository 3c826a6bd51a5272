// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/terminal/codec/key_mapping.h"

#include <array>
#include <string_view>

#include "machine/key_codes.h"
#include "machine/keyboard_table.h"

namespace velra::terminal {
namespace {

// The modifier parameter of the xterm scheme: 1 + Shift 1 + Alt 2 + Ctrl 4 (+ Meta 8).
Modifiers modifiers_from(int parameter) {
  const int bits = parameter > 1 ? parameter - 1 : 0;
  return {(bits & 1) != 0, (bits & 4) != 0, (bits & 2) != 0};
}

constexpr Modifiers shift_only{true, false, false};
constexpr Modifiers ctrl_only{false, true, false};
constexpr Modifiers ctrl_shift{true, true, false};

// F1-F12 with the modifiers the sequence carries.
std::optional<KeyPress> function_key_press(int number, Modifiers mods) {
  return key_press_of(function_key(number), mods);
}

struct Parameters {
  std::array<int, 4> values{};  // 0 where a parameter is absent
  int count = 0;
  int at(int index, int fallback) const {
    return index < count && values[static_cast<std::size_t>(index)] > 0
               ? values[static_cast<std::size_t>(index)]
               : fallback;
  }
};

Parameters parse_parameters(std::string_view text) {
  Parameters p;
  if (text.empty()) return p;
  p.count = 1;
  for (char ch : text) {
    if (ch == ';') {
      if (p.count == static_cast<int>(p.values.size())) break;
      ++p.count;
    } else if (ch >= '0' && ch <= '9') {
      int& v = p.values[static_cast<std::size_t>(p.count - 1)];
      if (v < 100000) v = v * 10 + (ch - '0');
    }
  }
  return p;
}

// The keys sent as CSI n ~ (VT220), with the modifier the caller worked out.
std::optional<KeyPress> tilde_key(int number, Modifiers mods) {
  switch (number) {
    case 1:
    case 7:
      return key_press_of(PcKey::home, mods);
    case 2:
      return key_press_of(PcKey::insert, mods);
    case 3:
      return key_press_of(PcKey::del, mods);
    case 4:
    case 8:
      return key_press_of(PcKey::end, mods);
    case 5:
      return key_press_of(PcKey::page_up, mods);
    case 6:
      return key_press_of(PcKey::page_down, mods);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return function_key_press(number - 10, mods);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return function_key_press(number - 11, mods);
    case 23:
    case 24:
      return function_key_press(number - 12, mods);
    default:
      break;
  }
  // The Linux console's keymap sends Shift-F3 to Shift-F10 as F13-F20.
  static constexpr std::array<int, 8> shifted = {25, 26, 28, 29, 31, 32, 33, 34};
  for (std::size_t i = 0; i < shifted.size(); ++i) {
    if (shifted[i] == number) return function_key_press(static_cast<int>(i) + 3, shift_only);
  }
  return std::nullopt;
}

std::optional<KeyPress> letter_final_key(char final, Modifiers mods) {
  switch (final) {
    case 'A':
      return key_press_of(PcKey::up, mods);
    case 'B':
      return key_press_of(PcKey::down, mods);
    case 'C':
      return key_press_of(PcKey::right, mods);
    case 'D':
      return key_press_of(PcKey::left, mods);
    case 'H':
      return key_press_of(PcKey::home, mods);
    case 'F':
      return key_press_of(PcKey::end, mods);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return function_key_press(final - 'P' + 1, mods);
    default:
      return std::nullopt;
  }
}

std::optional<KeyPress> csi_key(std::string_view parameters, char final) {
  // Replies to queries (DA1 "?...c", DECRPM "?...$y", kitty "?...u") carry a private marker.
  if (!parameters.empty() && parameters.front() >= '<' && parameters.front() <= '?') {
    return std::nullopt;
  }
  const Parameters p = parse_parameters(parameters);
  const Modifiers mods = modifiers_from(p.at(1, 1));
  switch (final) {
    case 'R':
      // CSI r;c R is also a cursor position report; only row 1 can be F3.
      if (p.at(0, 1) != 1) return std::nullopt;
      return function_key_press(3, mods);
    case 'Z':
      return key_press::shift_tab;
    case '~':
      return tilde_key(p.at(0, 0), mods);
    case '$':  // rxvt: Shift
      return tilde_key(p.at(0, 0), shift_only);
    case '^':  // rxvt: Ctrl
      return tilde_key(p.at(0, 0), ctrl_only);
    case '@':  // rxvt: Ctrl-Shift
      return tilde_key(p.at(0, 0), ctrl_shift);
    case 'a':
    case 'b':
    case 'c':
    case 'd':  // rxvt Shift-arrows
      return letter_final_key(static_cast<char>(final - 'a' + 'A'), shift_only);
    case 'u': {
      // kitty's keyboard protocol, should a terminal use it unasked.
      const int code = p.at(0, 0);
      if (code == 27) return key_press_of(PcKey::escape);
      if (code == 13) return key_press_of(PcKey::enter);
      if (code == 9) return key_press_of(PcKey::tab);
      if (code == 127) return key_press_of(PcKey::backspace);
      if (code >= 0x20 && code < 0x7f && p.at(1, 1) == 1) {
        return typed_key_press(static_cast<char32_t>(code));
      }
      return std::nullopt;
    }
    default:
      return letter_final_key(final, mods);
  }
}

std::optional<KeyPress> ss3_key(std::string_view parameters, char final) {
  const Parameters p = parse_parameters(parameters);
  // Old Konsole/VTE put the modifier alone (ESC O 5 P) or second (ESC O 1;5 P).
  const Modifiers mods =
      modifiers_from(p.count == 0 ? 1 : p.values[static_cast<std::size_t>(p.count - 1)]);
  if (final == 'M') return key_press_of(PcKey::enter);  // keypad Enter
  if (final >= 'a' && final <= 'd') {                   // rxvt Ctrl-arrows
    return letter_final_key(static_cast<char>(final - 'a' + 'A'), ctrl_only);
  }
  // The application keypad: j-y are * + , - . / 0-9, X is =.
  if (final >= 'j' && final <= 'y') {
    static constexpr std::string_view keypad = "*+,-./0123456789";
    return typed_key_press(static_cast<char32_t>(keypad[static_cast<std::size_t>(final - 'j')]));
  }
  if (final == 'X') return typed_key_press(U'=');
  return letter_final_key(final, mods);
}

// ESC and a character is Alt with the key that types it (Shift included: Alt-Shift-A is
// still Alt-A to the firmware).
std::optional<KeyPress> alt_key(std::uint8_t ch) {
  const auto typing = key_typing(ch);
  if (!typing) return std::nullopt;
  return key_press_of(typing->key, {typing->shift, false, true});
}

std::optional<KeyEvent> key_event(std::optional<KeyPress> key) {
  if (!key) return std::nullopt;
  return KeyEvent{KeyEventKind::key, *key};
}

// A byte outside any sequence: a control (with ISIG off, Ctrl-C, Ctrl-Z and Ctrl-\ arrive as
// bytes; Ctrl-L asks for a repaint) or text.
std::optional<KeyEvent> control_or_text_key(std::uint8_t byte) {
  switch (byte) {
    case 0x03:
      return KeyEvent{KeyEventKind::ctrl_break, key_press::ctrl_break};
    case 0x1a:
      return KeyEvent{KeyEventKind::suspend, key_press::ctrl_z};
    case 0x1c:
      return KeyEvent{KeyEventKind::force_quit, key_press::ctrl_backslash};
    case 0x0c:
      return KeyEvent{KeyEventKind::repaint, key_press::ctrl_l};
    case 0x0d:
    case 0x0a:  // tmux sends keypad Enter as LF
      return key_event(key_press::enter);
    case 0x09:
      return key_event(key_press::tab);
    case 0x08:
    case 0x7f:
      return key_event(key_press::backspace);
    case 0x20:
      return key_event(key_press::space);
    default:
      break;
  }
  // Other control bytes are Ctrl chords (NUL is Ctrl-2 or Ctrl-Space); the rest is text.
  if (const auto key = key_of_control_code(byte)) return key_event(key_press_of(*key, ctrl_only));
  return key_event(typed_key_press(byte));
}

}  // namespace

std::optional<KeyEvent> key_of(const Sequence& sequence) {
  std::optional<KeyPress> key;
  switch (sequence.kind) {
    case SequenceKind::text:
      return control_or_text_key(sequence.byte);
    case SequenceKind::character:
      return key_event(typed_key_press(sequence.code_point));
    case SequenceKind::lone_escape:
      key = key_press::escape;
      break;
    case SequenceKind::escape_pair:
      // The Linux console's keymap sends Shift-Tab as Meta-Tab.
      key = sequence.byte == 0x09 ? std::optional(key_press::shift_tab) : alt_key(sequence.byte);
      break;
    case SequenceKind::csi:
      // A sequence with intermediates is never a key here: swallowed whole.
      if (sequence.intermediates.empty())
        key = csi_key(sequence.parameters, static_cast<char>(sequence.byte));
      break;
    case SequenceKind::csi_bracket:
      // The Linux console's F1-F5: ESC [ [ A-E.
      if (sequence.byte >= 'A' && sequence.byte <= 'E') {
        key = function_key_press(sequence.byte - 'A' + 1, {});
      }
      break;
    case SequenceKind::ss3:
      key = ss3_key(sequence.parameters, static_cast<char>(sequence.byte));
      break;
    case SequenceKind::string:     // a reply to no query of ours
    case SequenceKind::mouse_x10:  // a mouse report, left on by another program
      break;
  }
  return key_event(key);
}

}  // namespace velra::terminal
