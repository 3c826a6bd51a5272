// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal's answers to our queries come in on the same bytes as the keys, anywhere among
// them and split anywhere by the reads: they must be seen as answers and never typed as keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/terminal/codec/key_decoder.h"

namespace velra::terminal {
namespace {

struct Decoded {
  std::vector<KeyEvent> keys;
  int answers = 0;
};

// Feeds the bytes in two reads cut at `split`, settling held bytes only at the end.
Decoded decode_split(const std::string& bytes, std::size_t split) {
  KeyDecoder decoder;
  Decoded out;
  const auto drain = [&] {
    while (const auto event = decoder.next()) out.keys.push_back(*event);
    while (decoder.next_answer()) ++out.answers;
  };
  decoder.feed(bytes.substr(0, split));
  drain();
  decoder.feed(bytes.substr(split));
  drain();
  decoder.timeout();
  drain();
  return out;
}

KeyEvent key(std::uint8_t code, std::uint8_t scan) {
  return {KeyEventKind::key, {code, scan}};
}

TEST(TerminalAnswer, StatusReportsAmongKeysAreAnswersAtEverySplit) {
  const std::string report = "\x1b[0n";
  struct Case {
    const char* label;
    std::string bytes;
    std::vector<KeyEvent> keys;
    int answers;
  };
  const Case cases[] = {
      {"alone", report, {}, 1},
      {"before a letter", report + "a", {key('a', 0)}, 1},
      {"after Up", "\x1b[A" + report, {key(0, 0x48)}, 1},
      {"between F5 and Down", "\x1b[15~" + report + "\x1b[B", {key(0, 0x3f), key(0, 0x50)}, 1},
      {"two in a row, then Enter", report + report + "\r", {key(13, 0x1c)}, 2},
      {"after Alt-x", "\x1bx" + report, {key(0, 0x2d)}, 1},
      {"before a UTF-8 letter", report + "\xc3\xa9", {key(0x82, 0)}, 1},
      {"a fault report still answers", "\x1b[3n" + std::string("q"), {key('q', 0)}, 1},
      {"Ctrl-C after it", report + "\x03", {{KeyEventKind::ctrl_break, {3, 0x2e}}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    for (std::size_t split = 0; split <= c.bytes.size(); ++split) {
      SCOPED_TRACE("split at " + std::to_string(split));
      const Decoded decoded = decode_split(c.bytes, split);
      EXPECT_EQ(decoded.keys, c.keys);
      EXPECT_EQ(decoded.answers, c.answers);
    }
  }
}

// Device attributes answers, and mouse reports left on by another program (X10's raw bytes,
// SGR's and urxvt's forms), never become keys, however the reads split them.
TEST(TerminalAnswer, AttributesAnswersAndMouseReportsAreNoKeysAtEverySplit) {
  struct Case {
    const char* label;
    std::string bytes;
    int answers;
  };
  const Case cases[] = {
      {"device attributes, xterm's", "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", 1},
      {"device attributes, tmux's", "\x1b[?1;2c", 1},
      {"an X10 press and release", "\x1b[M *%\x1b[M#*%", 0},
      {"an X10 report at column 95 and beyond", "\x1b[M \x7f\xff", 0},
      {"an SGR press and release", "\x1b[<0;10;5M\x1b[<0;10;5m", 0},
      {"an urxvt report", "\x1b[32;10;5M", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string bytes = "a" + c.bytes + "z";
    for (std::size_t split = 0; split <= bytes.size(); ++split) {
      SCOPED_TRACE("split at " + std::to_string(split));
      const Decoded decoded = decode_split(bytes, split);
      EXPECT_EQ(decoded.keys, (std::vector<KeyEvent>{key('a', 0), key('z', 0)}));
      EXPECT_EQ(decoded.answers, c.answers);
    }
  }
}

TEST(TerminalAnswer, OtherReportsAreNeitherAnswersNorKeys) {
  // Cursor position at row 5 is no F3, a private report no status, and "CSI 5 n" is our own
  // query echoed back by a line that echoes.
  for (const std::string bytes : {"\x1b[5;1R", "\x1b[?0n", "\x1b[5n", "\x1b[0;1n"}) {
    SCOPED_TRACE(bytes.substr(1));
    const Decoded decoded = decode_split(bytes + "z", 2);
    EXPECT_EQ(decoded.answers, 0);
    EXPECT_EQ(decoded.keys, std::vector<KeyEvent>{key('z', 0)});
  }
}

}  // namespace
}  // namespace velra::terminal

namespace velra::terminal {
namespace {

struct Answered {
  std::vector<KeyEvent> keys;
  std::vector<TerminalAnswer> answers;
};

// Three reads, cut at `first` and `second`.
Answered decode_three(const std::string& bytes, std::size_t first, std::size_t second) {
  KeyDecoder decoder;
  Answered out;
  const auto drain = [&] {
    while (const auto event = decoder.next()) out.keys.push_back(*event);
    while (const auto answer = decoder.next_answer()) out.answers.push_back(*answer);
  };
  decoder.feed(bytes.substr(0, first));
  drain();
  decoder.feed(bytes.substr(first, second - first));
  drain();
  decoder.feed(bytes.substr(second));
  drain();
  decoder.timeout();
  drain();
  return out;
}

TEST(TerminalAnswer, PaletteColourRepliesAreAnswersAtEverySplit) {
  using enum TerminalAnswer;
  struct Case {
    const char* label;
    std::string bytes;
    std::vector<KeyEvent> keys;
    std::vector<TerminalAnswer> answers;
  };
  const Case cases[] = {
      {"xterm's reply, then the status report, keys around",
       "a\x1b]4;1;rgb:aaaa/0000/0000\x1b\\b\x1b[0n",
       {key('a', 0), key('b', 0)},
       {palette_colour, status_ok}},
      {"ended by BEL, Up after it",
       "\x1b]4;1;rgb:aa/00/00\x07\x1b[A",
       {key(0, 0x48)},
       {palette_colour}},
      // The background colour's reply, or a title, says nothing about the palette.
      {"another OSC reply", "\x1b]11;rgb:0000/0000/0000\x1b\\z", {key('z', 0)}, {}},
      {"OSC 4 without an index", "\x1b]4;\x1b\\\x1b[0n", {}, {status_ok}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    for (std::size_t first = 0; first <= c.bytes.size(); ++first) {
      for (std::size_t second = first; second <= c.bytes.size(); ++second) {
        SCOPED_TRACE("cut at " + std::to_string(first) + " and " + std::to_string(second));
        const Answered decoded = decode_three(c.bytes, first, second);
        ASSERT_EQ(decoded.keys, c.keys);
        ASSERT_EQ(decoded.answers, c.answers);
      }
    }
  }
}

}  // namespace
}  // namespace velra::terminal
