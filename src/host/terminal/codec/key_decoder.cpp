// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/terminal/codec/key_decoder.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "core/typed_character.h"
#include "machine/key_codes.h"

namespace velra::terminal {
namespace {

constexpr std::uint8_t esc = 0x1b;

// The modifier parameter of the xterm scheme: 1 + Shift 1 + Alt 2 + Ctrl 4 (+ Meta 8).
struct Modifiers {
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
};
Modifiers modifiers_from(int parameter) {
  const int bits = parameter > 1 ? parameter - 1 : 0;
  return {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
}

enum class Nav { up, down, right, left, home, end, page_up, page_down, insert, del };

KeyPress nav_key(Nav nav, Modifiers mods) {
  struct Scans {
    std::uint8_t plain, ctrl;
  };
  // Plain: Up 48 Down 50 Right 4D Left 4B Home 47 End 4F PgUp 49 PgDn 51 Ins 52 Del 53; the
  // Ctrl forms are the keyboard firmware's own; Shift and Alt give the plain key.
  using namespace scan_code;
  static constexpr std::array<Scans, 10> scans = {{{up, ctrl_up},
                                                   {down, ctrl_down},
                                                   {right, ctrl_right},
                                                   {left, ctrl_left},
                                                   {home, ctrl_home},
                                                   {end, ctrl_end},
                                                   {page_up, ctrl_page_up},
                                                   {page_down, ctrl_page_down},
                                                   {insert, ctrl_insert},
                                                   {del, ctrl_del}}};
  const Scans& s = scans[static_cast<std::size_t>(nav)];
  return {0, mods.ctrl ? s.ctrl : s.plain};
}

// F1-F12; Ctrl wins over Alt, Alt over Shift, as each has its own scan code block.
KeyPress function_key(int number, Modifiers mods) {
  if (number <= 10) {
    using namespace scan_code;
    const int base = mods.ctrl ? ctrl_f1 : mods.alt ? alt_f1 : mods.shift ? shift_f1 : f1;
    return {0, static_cast<std::uint8_t>(base + number - 1)};
  }
  using namespace scan_code;
  const int base = mods.ctrl ? ctrl_f11 : mods.alt ? alt_f11 : mods.shift ? shift_f11 : f11;
  return {0, static_cast<std::uint8_t>(base + number - 11)};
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
      return nav_key(Nav::home, mods);
    case 2:
      return nav_key(Nav::insert, mods);
    case 3:
      return nav_key(Nav::del, mods);
    case 4:
    case 8:
      return nav_key(Nav::end, mods);
    case 5:
      return nav_key(Nav::page_up, mods);
    case 6:
      return nav_key(Nav::page_down, mods);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return function_key(number - 10, mods);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return function_key(number - 11, mods);
    case 23:
    case 24:
      return function_key(number - 12, mods);
    default:
      break;
  }
  // The Linux console's keymap sends Shift-F3 to Shift-F10 as F13-F20.
  static constexpr std::array<int, 8> shifted = {25, 26, 28, 29, 31, 32, 33, 34};
  for (std::size_t i = 0; i < shifted.size(); ++i) {
    if (shifted[i] == number) return function_key(static_cast<int>(i) + 3, {true, false, false});
  }
  return std::nullopt;
}

std::optional<KeyPress> letter_final_key(char final, Modifiers mods) {
  switch (final) {
    case 'A':
      return nav_key(Nav::up, mods);
    case 'B':
      return nav_key(Nav::down, mods);
    case 'C':
      return nav_key(Nav::right, mods);
    case 'D':
      return nav_key(Nav::left, mods);
    case 'H':
      return nav_key(Nav::home, mods);
    case 'F':
      return nav_key(Nav::end, mods);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return function_key(final - 'P' + 1, mods);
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
      return function_key(3, mods);
    case 'Z':
      return key_press::shift_tab;
    case '~':
      return tilde_key(p.at(0, 0), mods);
    case '$':  // rxvt: Shift
      return tilde_key(p.at(0, 0), {true, false, false});
    case '^':  // rxvt: Ctrl
      return tilde_key(p.at(0, 0), {false, false, true});
    case '@':  // rxvt: Ctrl-Shift
      return tilde_key(p.at(0, 0), {true, false, true});
    case 'a':
    case 'b':
    case 'c':
    case 'd':  // rxvt Shift-arrows
      return letter_final_key(static_cast<char>(final - 'a' + 'A'), {true, false, false});
    case 'u': {
      // kitty's keyboard protocol, should a terminal use it unasked.
      const int code = p.at(0, 0);
      if (code == 27) return key_press::escape;
      if (code == 13) return key_press::enter;
      if (code == 9) return key_press::tab;
      if (code == 127) return key_press::backspace;
      if (code >= 0x20 && code < 0x7f && p.at(1, 1) == 1) {
        return KeyPress{static_cast<std::uint8_t>(code), 0};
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
  if (final == 'M') return key_press::enter;  // keypad Enter
  if (final >= 'a' && final <= 'd') {         // rxvt Ctrl-arrows
    return letter_final_key(static_cast<char>(final - 'a' + 'A'), {false, false, true});
  }
  // The application keypad: j-y are * + , - . / 0-9, X is =.
  if (final >= 'j' && final <= 'y') {
    static constexpr std::string_view keypad = "*+,-./0123456789";
    return KeyPress{static_cast<std::uint8_t>(keypad[static_cast<std::size_t>(final - 'j')]), 0};
  }
  if (final == 'X') return KeyPress{'=', 0};
  return letter_final_key(final, mods);
}

std::optional<KeyPress> alt_key(std::uint8_t ch) {
  if (ch >= 'a' && ch <= 'z') return KeyPress{0, scan_code::letters[ch - 'a']};
  if (ch >= 'A' && ch <= 'Z') return KeyPress{0, scan_code::letters[ch - 'A']};
  if (ch >= '1' && ch <= '9') {
    return KeyPress{0, static_cast<std::uint8_t>(scan_code::alt_1 + ch - '1')};
  }
  if (ch == '0') return KeyPress{0, scan_code::alt_0};
  if (ch == '[') return KeyPress{0, scan_code::alt_left_bracket};
  if (ch == 'O') return KeyPress{0, scan_code::alt_o};
  return std::nullopt;
}

bool is_parameter(std::uint8_t b) {
  return b >= 0x30 && b <= 0x3f;
}
bool is_intermediate(std::uint8_t b) {
  return b >= 0x20 && b <= 0x2f;
}
bool is_final(std::uint8_t b) {
  return b >= 0x40 && b <= 0x7e;
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes) {
  held_.append(bytes);
  decode();
}

void KeyDecoder::timeout() {
  if (!in_string_ && !held_.empty() && static_cast<std::uint8_t>(held_[0]) == esc) {
    if (held_.size() == 1) {
      emit(key_press::escape);
    } else if (held_.size() == 2) {
      if (const auto key = alt_key(static_cast<std::uint8_t>(held_[1]))) emit(*key);
    }
    // A longer unfinished sequence is dropped: it must not come out as typed text.
  }
  // An unfinished UTF-8 character or reply string is dropped too.
  held_.clear();
  in_string_ = false;
  overlong_ = Overlong::none;
}

std::optional<KeyEvent> KeyDecoder::next() {
  if (events_.empty()) return std::nullopt;
  const KeyEvent event = events_.front();
  events_.pop_front();
  return event;
}

std::optional<TerminalAnswer> KeyDecoder::next_answer() {
  if (answers_.empty()) return std::nullopt;
  const TerminalAnswer answer = answers_.front();
  answers_.pop_front();
  return answer;
}

bool KeyDecoder::take_csi_answer(std::string_view parameters, char final) {
  // Device status report: "0" is all well; "3" (a fault) still means the query was read.
  if (final == 'n' && (parameters == "0" || parameters == "3")) {
    answers_.push_back(TerminalAnswer::status_ok);
    return true;
  }
  return false;
}

void KeyDecoder::take_string_answer() {
  // A colour query's answer: OSC 4 ; index ; rgb:... . Only its start matters: it says the
  // terminal keeps a palette that OSC 4 sets.
  const std::string_view start(string_start_.data(), string_length_);
  if (string_kind_ == ']' && start.starts_with("4;") && start.size() > 2 && start[2] >= '0' &&
      start[2] <= '9') {
    answers_.push_back(TerminalAnswer::palette_colour);
  }
  string_kind_ = 0;
  string_length_ = 0;
}

void KeyDecoder::emit(KeyPress key, KeyEventKind kind) {
  events_.push_back({kind, key});
}

void KeyDecoder::decode() {
  std::size_t at = 0;
  while (at < held_.size()) {
    const std::string_view rest = std::string_view(held_).substr(at);
    if (in_string_) {
      // A reply string runs to BEL or ST (ESC \); an ESC followed by anything else ends it
      // and starts something new.
      std::size_t i = 0;
      for (; i < rest.size(); ++i) {
        const auto c = static_cast<std::uint8_t>(rest[i]);
        if (c == 0x07) {
          in_string_ = false;
          ++i;
          break;
        }
        if (c == esc) {
          if (i + 1 == rest.size()) break;
          in_string_ = false;
          if (rest[i + 1] == '\\') i += 2;
          break;
        }
        if (string_length_ < string_start_.size()) string_start_[string_length_++] = rest[i];
      }
      at += i;
      if (in_string_) break;
      take_string_answer();
      continue;
    }
    const auto b = static_cast<std::uint8_t>(rest[0]);
    if (overlong_ != Overlong::none && swallow_overlong(b)) {
      ++at;
      continue;
    }
    std::size_t used = 1;
    if (b == esc) {
      used = decode_escape(rest);
    } else if (b >= 0x80) {
      used = decode_utf8(rest);
    } else {
      decode_control_or_text(b);
    }
    if (used == 0) break;
    at += used;
  }
  held_.erase(0, at);
}

bool KeyDecoder::swallow_overlong(std::uint8_t byte) {
  const bool parameter =
      overlong_ == Overlong::ss3 ? (byte >= '0' && byte <= '9') || byte == ';' : is_parameter(byte);
  if (parameter && overlong_ != Overlong::csi_intermediates) return true;
  if (is_intermediate(byte) && overlong_ != Overlong::ss3) {
    overlong_ = Overlong::csi_intermediates;
    return true;
  }
  // Its final byte goes with it; anything else starts afresh.
  overlong_ = Overlong::none;
  return is_final(byte);
}

std::size_t KeyDecoder::decode_escape(std::string_view bytes) {
  if (bytes.size() < 2) return 0;
  const auto second = static_cast<std::uint8_t>(bytes[1]);
  if (second == '[') {
    // The Linux console's F1-F5: ESC [ [ A-E.
    if (bytes.size() >= 3 && bytes[2] == '[') {
      if (bytes.size() < 4) return 0;
      const char final = bytes[3];
      if (final >= 'A' && final <= 'E') emit(function_key(final - 'A' + 1, {}));
      return 4;
    }
    // Scanned no further than the longest sequence kept, so a sequence is cut at the same
    // byte however the reads split it.
    const std::size_t limit = std::min(bytes.size(), max_sequence_bytes);
    std::size_t i = 2;
    while (i < limit && is_parameter(static_cast<std::uint8_t>(bytes[i]))) ++i;
    const std::size_t parameters_end = i;
    // rxvt ends Shift-Home and its kin with '$', which the grammar counts as an intermediate;
    // a reply using '$' (DECRPM) always has a private marker.
    const bool private_marker = parameters_end > 2 && bytes[2] >= '<' && bytes[2] <= '?';
    if (i < limit && bytes[i] == '$' && !private_marker && parameters_end > 2) {
      if (const auto key = csi_key(bytes.substr(2, parameters_end - 2), '$')) emit(*key);
      return i + 1;
    }
    while (i < limit && is_intermediate(static_cast<std::uint8_t>(bytes[i]))) ++i;
    if (i == max_sequence_bytes) {
      overlong_ = i == parameters_end ? Overlong::csi_parameters : Overlong::csi_intermediates;
      return i;
    }
    if (i == bytes.size()) return 0;
    const auto final = static_cast<std::uint8_t>(bytes[i]);
    if (!is_final(final)) return i;  // garbage: drop the broken start, go on at this byte
    if (i == parameters_end) {
      const std::string_view parameters = bytes.substr(2, parameters_end - 2);
      if (!take_csi_answer(parameters, static_cast<char>(final))) {
        if (const auto key = csi_key(parameters, static_cast<char>(final))) emit(*key);
      }
    }
    // A sequence with intermediates is never a key here: swallowed whole.
    return i + 1;
  }
  if (second == 'O') {
    const std::size_t limit = std::min(bytes.size(), max_sequence_bytes);
    std::size_t i = 2;
    while (i < limit && ((bytes[i] >= '0' && bytes[i] <= '9') || bytes[i] == ';')) ++i;
    if (i == max_sequence_bytes) {
      overlong_ = Overlong::ss3;
      return i;
    }
    if (i == bytes.size()) return 0;
    const auto final = static_cast<std::uint8_t>(bytes[i]);
    if (!is_final(final)) {
      emit({0, scan_code::alt_o});  // Alt-O, then the byte starts afresh
      return 2;
    }
    if (const auto key = ss3_key(bytes.substr(2, i - 2), static_cast<char>(final))) emit(*key);
    return i + 1;
  }
  if (second == ']' || second == 'P' || second == '_' || second == 'X' || second == '^') {
    in_string_ = true;
    string_kind_ = static_cast<char>(second);
    string_length_ = 0;
    return 2;
  }
  if (second >= 0x20 && second < 0x7f) {
    if (const auto key = alt_key(second)) emit(*key);
    return 2;
  }
  // The Linux console's keymap sends Shift-Tab as Meta-Tab.
  if (second == 0x09) {
    emit(key_press::shift_tab);
    return 2;
  }
  // ESC ESC, or ESC and a control byte: Esc, then the second byte starts afresh.
  emit(key_press::escape);
  return 1;
}

std::size_t KeyDecoder::decode_utf8(std::string_view bytes) {
  const auto lead = static_cast<std::uint8_t>(bytes[0]);
  const std::size_t length = lead >= 0xc2 && lead <= 0xdf   ? 2
                             : lead >= 0xe0 && lead <= 0xef ? 3
                             : lead >= 0xf0 && lead <= 0xf4 ? 4
                                                            : 0;
  if (length == 0) return 1;  // a stray continuation or an impossible lead: dropped
  for (std::size_t i = 1; i < length; ++i) {
    if (i == bytes.size()) return 0;
    if ((static_cast<std::uint8_t>(bytes[i]) & 0xc0) != 0x80) return i;  // broken: drop it
  }
  char32_t cp = lead & (length == 2 ? 0x1f : length == 3 ? 0x0f : 0x07);
  for (std::size_t i = 1; i < length; ++i) {
    cp = cp << 6 | (static_cast<std::uint8_t>(bytes[i]) & 0x3f);
  }
  if (const auto code = typed_cp437_code(cp)) emit({*code, 0});
  return length;
}

void KeyDecoder::decode_control_or_text(std::uint8_t byte) {
  switch (byte) {
    case 0x03:
      emit(key_press::ctrl_break, KeyEventKind::ctrl_break);
      return;
    case 0x1a:
      emit(key_press::ctrl_z, KeyEventKind::suspend);
      return;
    case 0x1c:
      emit(key_press::ctrl_backslash, KeyEventKind::force_quit);
      return;
    case 0x0c:
      emit(key_press::ctrl_letter('l' - 'a'), KeyEventKind::repaint);
      return;
    case 0x0d:
    case 0x0a:  // tmux sends keypad Enter as LF
      emit(key_press::enter);
      return;
    case 0x09:
      emit(key_press::tab);
      return;
    case 0x08:
    case 0x7f:
      emit(key_press::backspace);
      return;
    case 0x00:  // Ctrl-Space / Ctrl-2
      emit(key_press::ctrl_2);
      return;
    case 0x20:
      emit(key_press::space);
      return;
    default:
      break;
  }
  if (byte >= 0x01 && byte <= 0x1a) {
    emit(key_press::ctrl_letter(byte - 1u));
  } else {
    emit({byte, 0});
  }
}

}  // namespace velra::terminal
