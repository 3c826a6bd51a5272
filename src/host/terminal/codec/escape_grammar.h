// SPDX-License-Identifier: GPL-2.0-or-later
// The grammar of what a terminal sends: bytes to control sequences, as a terminal's own parser
// has them (CSI, SS3, strings, ESC pairs, UTF-8 characters), with no idea of what a sequence
// means. Fixed state and no allocation, so the signal path can run it too.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace velra::terminal {

enum class SequenceKind : std::uint8_t {
  text,         // one byte below 0x80 outside any sequence: a printable or a control
  character,    // a whole UTF-8 character
  lone_escape,  // ESC and nothing that starts a sequence with it
  escape_pair,  // ESC and one byte (ESC [ and ESC O too, when nothing followed in time)
  csi,          // ESC [ parameters intermediates final
  csi_bracket,  // ESC [ [ and one byte: the Linux console's F1-F5
  ss3,          // ESC O digits final
  string,       // ESC ] / P / _ / X / ^ ... up to BEL or ESC \: a reply string
  mouse_x10,    // ESC [ M and three raw bytes: a mouse report in the oldest encoding
};

// One sequence; the views point into the grammar and last until the next byte is fed.
struct Sequence {
  SequenceKind kind = SequenceKind::text;
  // text: the byte; escape_pair: the byte after ESC; csi, csi_bracket, ss3: the final byte;
  // string: its introducer (']' for OSC).
  std::uint8_t byte = 0;
  char32_t code_point = 0;      // character
  std::string_view parameters;  // csi, ss3: the parameter bytes; string: its first bytes
  std::string_view intermediates;
};

constexpr Sequence sequence_of(SequenceKind kind, std::uint8_t byte = 0) {
  return Sequence{kind, byte, 0, {}, {}};
}

class EscapeGrammar {
 public:
  // Longest escape sequence kept; the rest of a longer one is swallowed to its final byte.
  static constexpr std::size_t max_sequence_bytes = 64;
  // How much of a reply string is kept: enough to tell which query it answers.
  static constexpr std::size_t string_start_bytes = 16;

  // Feeds bytes; `sink(const Sequence&)` gets each sequence as its last byte comes.
  template <typename Sink>
  void feed(std::string_view bytes, Sink&& sink) {
    for (const char c : bytes) {
      Step step{static_cast<std::uint8_t>(c)};
      while (step.again) {
        step.again = false;
        take(step);
        for (std::size_t i = 0; i < step.count; ++i) sink(step.out[i]);
        step.count = 0;
        replay_digits(step, sink);
      }
    }
  }
  // Nothing more came in time: ESC alone is a lone escape, ESC [ and ESC O are pairs, anything
  // else held is dropped, whatever it was the start of.
  template <typename Sink>
  void settle(Sink&& sink) {
    Step step{0};
    settle_into(step);
    for (std::size_t i = 0; i < step.count; ++i) sink(step.out[i]);
  }
  // Bytes are held that may still be the start of a sequence.
  bool pending() const { return state_ != State::ground; }
  // Inside a reply string, which only ever comes as an answer.
  bool in_string() const { return state_ == State::string || state_ == State::string_escape; }

 private:
  enum class State : std::uint8_t {
    ground,
    escape,
    csi,
    csi_bracket,
    ss3,
    string,
    string_escape,
    utf8,
    mouse,
    overlong_parameters,
    overlong_intermediates,
    overlong_ss3,
  };
  struct Step {
    std::uint8_t byte;
    bool again = true;  // the byte is to be taken (again, in the new state)
    std::array<Sequence, 2> out{};
    std::size_t count = 0;
    std::size_t replay = 0;  // digits of an unfinished SS3 to be typed as text, then the byte
  };
  void take(Step& step);
  void settle_into(Step& step);
  void emit(Step& step, Sequence sequence) { step.out[step.count++] = sequence; }
  template <typename Sink>
  void replay_digits(Step& step, Sink& sink) {
    for (std::size_t i = 0; i < step.replay; ++i) {
      sink(sequence_of(SequenceKind::text, static_cast<std::uint8_t>(buffer_[i])));
    }
    step.replay = 0;
  }
  void take_ground(Step& step);
  void take_escape(Step& step);
  void take_csi(Step& step);
  void take_ss3(Step& step);
  void take_string(Step& step);
  void take_overlong(Step& step);
  void take_utf8(Step& step);

  State state_ = State::ground;
  // The sequence so far: its bytes counted from the ESC, its parameters then intermediates.
  std::size_t length_ = 0;
  std::array<char, max_sequence_bytes> buffer_{};
  std::size_t parameters_ = 0;
  std::size_t intermediates_ = 0;
  std::uint8_t string_kind_ = 0;
  std::array<char, string_start_bytes> string_start_{};
  std::size_t string_length_ = 0;
  char32_t code_point_ = 0;
  int utf8_left_ = 0;
  int mouse_left_ = 0;
};

}  // namespace velra::terminal
