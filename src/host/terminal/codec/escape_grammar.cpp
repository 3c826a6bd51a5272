// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/terminal/codec/escape_grammar.h"

namespace velra::terminal {
namespace {

constexpr std::uint8_t esc = 0x1b;
constexpr std::uint8_t bel = 0x07;

bool is_parameter(std::uint8_t b) {
  return b >= 0x30 && b <= 0x3f;
}
bool is_intermediate(std::uint8_t b) {
  return b >= 0x20 && b <= 0x2f;
}
bool is_final(std::uint8_t b) {
  return b >= 0x40 && b <= 0x7e;
}
bool is_ss3_parameter(std::uint8_t b) {
  return (b >= '0' && b <= '9') || b == ';';
}

}  // namespace

void EscapeGrammar::take(Step& step) {
  switch (state_) {
    case State::ground:
      return take_ground(step);
    case State::escape:
      return take_escape(step);
    case State::csi:
      return take_csi(step);
    case State::csi_bracket:
      // Whatever comes is the final byte: the console sends A-E.
      emit(step, sequence_of(SequenceKind::csi_bracket, step.byte));
      state_ = State::ground;
      return;
    case State::ss3:
      return take_ss3(step);
    case State::string:
    case State::string_escape:
      return take_string(step);
    case State::utf8:
      return take_utf8(step);
    case State::mouse:
      if (--mouse_left_ == 0) {
        emit(step, sequence_of(SequenceKind::mouse_x10));
        state_ = State::ground;
      }
      return;
    case State::overlong_parameters:
    case State::overlong_intermediates:
    case State::overlong_ss3:
      return take_overlong(step);
  }
}

void EscapeGrammar::take_ground(Step& step) {
  const std::uint8_t b = step.byte;
  if (b == esc) {
    state_ = State::escape;
    return;
  }
  if (b < 0x80) {
    emit(step, sequence_of(SequenceKind::text, b));
    return;
  }
  // A UTF-8 lead: its length, or a stray continuation or impossible lead, dropped.
  utf8_left_ = b >= 0xc2 && b <= 0xdf   ? 1
               : b >= 0xe0 && b <= 0xef ? 2
               : b >= 0xf0 && b <= 0xf4 ? 3
                                        : 0;
  if (utf8_left_ == 0) return;
  code_point_ = b & (utf8_left_ == 1 ? 0x1f : utf8_left_ == 2 ? 0x0f : 0x07);
  state_ = State::utf8;
}

void EscapeGrammar::take_utf8(Step& step) {
  const std::uint8_t b = step.byte;
  if ((b & 0xc0) != 0x80) {
    // Broken: what came so far is dropped and this byte starts afresh.
    state_ = State::ground;
    step.again = true;
    return;
  }
  code_point_ = code_point_ << 6 | (b & 0x3f);
  if (--utf8_left_ > 0) return;
  Sequence s = sequence_of(SequenceKind::character);
  s.code_point = code_point_;
  emit(step, s);
  state_ = State::ground;
}

void EscapeGrammar::take_escape(Step& step) {
  const std::uint8_t b = step.byte;
  length_ = 2;
  parameters_ = 0;
  intermediates_ = 0;
  if (b == '[') {
    state_ = State::csi;
    return;
  }
  if (b == 'O') {
    state_ = State::ss3;
    return;
  }
  if (b == ']' || b == 'P' || b == '_' || b == 'X' || b == '^') {
    state_ = State::string;
    string_kind_ = b;
    string_length_ = 0;
    return;
  }
  state_ = State::ground;
  // The Linux console's keymap sends Shift-Tab as ESC and Tab.
  if ((b >= 0x20 && b < 0x7f) || b == 0x09) {
    emit(step, sequence_of(SequenceKind::escape_pair, b));
    return;
  }
  // ESC ESC, or ESC and a control byte: a lone ESC, then the byte starts afresh.
  emit(step, sequence_of(SequenceKind::lone_escape));
  step.again = true;
}

void EscapeGrammar::take_csi(Step& step) {
  const std::uint8_t b = step.byte;
  if (length_ == 2 && b == '[') {
    state_ = State::csi_bracket;
    return;
  }
  const std::string_view parameters(buffer_.data(), parameters_);
  if (intermediates_ == 0 && is_parameter(b)) {
    buffer_[parameters_++] = static_cast<char>(b);
    if (++length_ == max_sequence_bytes) state_ = State::overlong_parameters;
    return;
  }
  // rxvt ends Shift-Home and its kin with '$', which the grammar counts as an intermediate;
  // a reply that uses '$' (DECRPM) always has a private marker.
  const bool private_marker = parameters_ > 0 && buffer_[0] >= '<' && buffer_[0] <= '?';
  if (b == '$' && intermediates_ == 0 && parameters_ > 0 && !private_marker) {
    Sequence s = sequence_of(SequenceKind::csi, b);
    s.parameters = parameters;
    emit(step, s);
    state_ = State::ground;
    return;
  }
  if (is_intermediate(b)) {
    buffer_[parameters_ + intermediates_++] = static_cast<char>(b);
    if (++length_ == max_sequence_bytes) state_ = State::overlong_intermediates;
    return;
  }
  state_ = State::ground;
  if (!is_final(b)) {
    // Garbage: the broken start is dropped, and this byte starts afresh.
    step.again = true;
    return;
  }
  // ESC [ M with nothing between: an X10 mouse report, whose three bytes are raw.
  if (b == 'M' && parameters_ == 0 && intermediates_ == 0) {
    state_ = State::mouse;
    mouse_left_ = 3;
    return;
  }
  Sequence s = sequence_of(SequenceKind::csi, b);
  s.parameters = parameters;
  s.intermediates = std::string_view(buffer_.data() + parameters_, intermediates_);
  emit(step, s);
}

void EscapeGrammar::take_ss3(Step& step) {
  const std::uint8_t b = step.byte;
  if (is_ss3_parameter(b)) {
    buffer_[parameters_++] = static_cast<char>(b);
    if (++length_ == max_sequence_bytes) state_ = State::overlong_ss3;
    return;
  }
  state_ = State::ground;
  if (!is_final(b)) {
    // ESC O was Alt-O; its digits are typed, then this byte starts afresh.
    emit(step, sequence_of(SequenceKind::escape_pair, 'O'));
    step.replay = parameters_;
    step.again = true;
    return;
  }
  Sequence s = sequence_of(SequenceKind::ss3, b);
  s.parameters = std::string_view(buffer_.data(), parameters_);
  emit(step, s);
}

void EscapeGrammar::take_string(Step& step) {
  const std::uint8_t b = step.byte;
  if (state_ == State::string_escape) {
    Sequence s = sequence_of(SequenceKind::string, string_kind_);
    s.parameters = std::string_view(string_start_.data(), string_length_);
    emit(step, s);
    // ESC \ ends it; an ESC followed by anything else ends it too and starts something new.
    state_ = State::escape;
    if (b == '\\') {
      state_ = State::ground;
    } else {
      step.again = true;
    }
    return;
  }
  if (b == bel) {
    Sequence s = sequence_of(SequenceKind::string, string_kind_);
    s.parameters = std::string_view(string_start_.data(), string_length_);
    emit(step, s);
    state_ = State::ground;
    return;
  }
  if (b == esc) {
    state_ = State::string_escape;
    return;
  }
  if (string_length_ < string_start_.size()) string_start_[string_length_++] = static_cast<char>(b);
}

void EscapeGrammar::take_overlong(Step& step) {
  const std::uint8_t b = step.byte;
  const bool parameter = state_ == State::overlong_ss3 ? is_ss3_parameter(b) : is_parameter(b);
  if (parameter && state_ != State::overlong_intermediates) return;
  if (is_intermediate(b) && state_ != State::overlong_ss3) {
    state_ = State::overlong_intermediates;
    return;
  }
  // Its final byte goes with it; anything else starts afresh.
  state_ = State::ground;
  if (!is_final(b)) step.again = true;
}

void EscapeGrammar::settle_into(Step& step) {
  if (state_ == State::escape) {
    emit(step, sequence_of(SequenceKind::lone_escape));
  } else if ((state_ == State::csi || state_ == State::ss3) && length_ == 2) {
    emit(step, sequence_of(SequenceKind::escape_pair,
                           static_cast<std::uint8_t>(state_ == State::csi ? '[' : 'O')));
  }
  state_ = State::ground;
}

}  // namespace velra::terminal
