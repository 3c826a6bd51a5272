// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/terminal/codec/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velra::terminal {
namespace {

// Pins which DOS code and scan pair each terminal byte sequence gives, and what becomes of
// sequences that are split, unfinished, unknown or broken. The small helpers build expected
// events; decode feeds a list of reads to a decoder, calls timeout so that held bytes settle, and
// drains the result for comparison. The tests of split sequences and of a lone Esc drive the
// decoder themselves, because they have to look at waiting and next before any timeout has been
// called.
KeyEvent key(std::uint8_t code, std::uint8_t scan = 0) {
  return {KeyEventKind::key, {code, scan}};
}
// Code 0 is how DOS marks a key without a character; the scan code alone then tells which key it
// was, as 72 does for Up.
KeyEvent scan(std::uint8_t scan_code) {
  return key(0, scan_code);
}

std::vector<KeyEvent> drain(KeyDecoder& decoder) {
  std::vector<KeyEvent> events;
  while (const auto event = decoder.next()) events.push_back(*event);
  return events;
}

// Feeds each part as one read, then lets the Esc wait run out.
std::vector<KeyEvent> decode(const std::vector<std::string>& reads) {
  // A fresh decoder per call, so bytes held by one row cannot join the next.
  KeyDecoder decoder;
  for (const std::string& read : reads) decoder.feed(read);
  decoder.timeout();
  return drain(decoder);
}

std::string describe(const std::vector<KeyEvent>& events) {
  std::string out;
  for (const KeyEvent& e : events) {
    // Numbers, not characters, so Enter prints as 13 and 28 instead of breaking the line in a
    // failure message.
    out += "{" + std::to_string(static_cast<int>(e.kind)) + "," + std::to_string(e.key.code) + "," +
           std::to_string(e.key.scan) + "} ";
  }
  return out;
}

TEST(KeyDecoder, EveryTerminalsBytesForOurKeysGiveTheDosCodes) {
  // Where xterm's form carries a modifier, it is one more than a bit mask: 5 is 1 + 4 for Ctrl, so
  // ESC [1;5D is Ctrl-Left, 0x73. Characters above ASCII come out as code page 437 bytes, as 0x82
  // for e acute. Ctrl-C, Ctrl-Z, Ctrl-backslash and Ctrl-L keep their codes but come with a kind
  // of their own instead of key.
  const struct {
    const char* terminal;
    std::string bytes;
    KeyEvent want;
  } rows[] = {
      {"xterm Up", "\x1b[A", scan(72)},
      {"xterm Down", "\x1b[B", scan(80)},
      {"xterm Right", "\x1b[C", scan(77)},
      {"xterm Left", "\x1b[D", scan(75)},
      {"DECCKM Up", "\x1bOA", scan(72)},
      {"DECCKM Down", "\x1bOB", scan(80)},
      {"DECCKM Right", "\x1bOC", scan(77)},
      {"DECCKM Left", "\x1bOD", scan(75)},
      {"xterm Home", "\x1b[H", scan(71)},
      {"xterm End", "\x1b[F", scan(79)},
      {"DECCKM Home", "\x1bOH", scan(71)},
      {"DECCKM End", "\x1bOF", scan(79)},
      {"tmux/VT220 Home", "\x1b[1~", scan(71)},
      {"tmux/VT220 End", "\x1b[4~", scan(79)},
      {"rxvt Home", "\x1b[7~", scan(71)},
      {"rxvt End", "\x1b[8~", scan(79)},
      {"PgUp", "\x1b[5~", scan(73)},
      {"PgDn", "\x1b[6~", scan(81)},
      {"xterm F1", "\x1bOP", scan(59)},
      {"xterm F2", "\x1bOQ", scan(60)},
      {"kitty F1", "\x1b[P", scan(59)},
      {"kitty F2", "\x1b[Q", scan(60)},
      {"rxvt/PuTTY F1", "\x1b[11~", scan(59)},
      {"rxvt/PuTTY F2", "\x1b[12~", scan(60)},
      {"rxvt/PuTTY F5", "\x1b[15~", scan(63)},
      {"Linux F1", "\x1b[[A", scan(59)},
      {"Linux F2", "\x1b[[B", scan(60)},
      {"Linux F5", "\x1b[[E", scan(63)},
      {"xterm F5", "\x1b[15~", scan(63)},
      {"Enter", "\r", key(13, 0x1c)},
      {"tmux keypad Enter", "\n", key(13, 0x1c)},
      {"keypad Enter after ESC =", "\x1bOM", key(13, 0x1c)},
      {"Tab", "\t", key(9, 0x0f)},
      {"Space", " ", key(32, 0x39)},
      {"Backspace", "\x7f", key(8, 0x0e)},
      {"Ctrl-Backspace", "\x08", key(8, 0x0e)},
      {"printable", "q", key('q')},
      {"Shift-Tab", "\x1b[Z", scan(0x0f)},
      {"Ctrl-Up keeps Up's meaning for Shift", "\x1b[1;2A", scan(72)},
      {"Ctrl-Left", "\x1b[1;5D", scan(0x73)},
      {"Ctrl-Home", "\x1b[1;5H", scan(0x77)},
      {"Shift-F1", "\x1b[1;2P", scan(0x54)},
      {"Ctrl-F1", "\x1b[1;5P", scan(0x5e)},
      {"Ctrl-F5", "\x1b[15;5~", scan(0x62)},
      {"kitty Ctrl-F3", "\x1b[13;5~", scan(0x60)},
      {"old Konsole Ctrl-F1", "\x1bO5P", scan(0x5e)},
      {"old Konsole Ctrl-F1, long form", "\x1bO1;5P", scan(0x5e)},
      {"rxvt Ctrl-Home", "\x1b[7^", scan(0x77)},
      {"rxvt Ctrl-F1", "\x1b[11^", scan(0x5e)},
      {"rxvt Shift-Home", "\x1b[7$", scan(71)},
      {"rxvt Shift-Up", "\x1b[a", scan(72)},
      {"rxvt Ctrl-Left", "\x1bOd", scan(0x73)},
      {"Linux Shift-F3 (F13)", "\x1b[25~", scan(0x56)},
      {"F11", "\x1b[23~", scan(0x85)},
      {"F12", "\x1b[24~", scan(0x86)},
      {"Alt-x", "\x1bx", scan(0x2d)},
      {"Linux console Shift-Tab", "\x1b\t", scan(0x0f)},
      {"kitty Esc", "\x1b[27u", key(27, 0x01)},
      {"Ctrl-C", "\x03", {KeyEventKind::ctrl_break, {3, 0x2e}}},
      {"Ctrl-Z", "\x1a", {KeyEventKind::suspend, {0x1a, 0x2c}}},
      {"Ctrl-backslash", "\x1c", {KeyEventKind::force_quit, {0x1c, 0x2b}}},
      {"Ctrl-L", "\x0c", {KeyEventKind::repaint, {0x0c, 0x26}}},
      {"UTF-8 e acute", "\xc3\xa9", key(0x82)},
      {"UTF-8 full block", "\xe2\x96\x88", key(0xdb)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.terminal);
    const std::vector<KeyEvent> got = decode({row.bytes});
    // The result has to hold this one event and no other, so a sequence ended too early fails as
    // well, through the keys its leftover bytes type.
    EXPECT_EQ(got, std::vector<KeyEvent>{row.want}) << describe(got);
  }
}

TEST(KeyDecoder, SequencesSplitAcrossReadsAreJoined) {
  const struct {
    const char* name;
    std::vector<std::string> reads;
    std::vector<KeyEvent> want;
  } rows[] = {
      {"ESC | [A", {"\x1b", "[A"}, {scan(72)}},
      {"ESC [ | A", {"\x1b[", "A"}, {scan(72)}},
      {"CSI 1 | 5 ~", {"\x1b[1", "5~"}, {scan(63)}},
      {"UTF-8 split", {"\xe2", "\x96", "\x88"}, {key(0xdb)}},
      {"keys around a split", {"a\x1b[", "Bb"}, {key('a'), scan(80), key('b')}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    KeyDecoder decoder;
    for (const std::string& read : row.reads) decoder.feed(read);
    // Checked with no timeout called: the last byte alone must complete the sequence, and nothing
    // may stay held.
    EXPECT_FALSE(decoder.waiting());
    const std::vector<KeyEvent> got = drain(decoder);
    EXPECT_EQ(got, row.want) << describe(got);
  }
}

TEST(KeyDecoder, LoneEscIsEscOnlyOnceTheWaitRunsOut) {
  KeyDecoder decoder;
  decoder.feed("\x1b");
  EXPECT_TRUE(decoder.waiting());
  EXPECT_FALSE(decoder.next().has_value());
  decoder.timeout();
  EXPECT_EQ(decoder.next(), key(27, 0x01));
  EXPECT_FALSE(decoder.waiting());
}

TEST(KeyDecoder, UnfinishedStartsSettleOnTimeout) {
  // What timeout makes of held bytes depends on how far they got. ESC with one more byte can still
  // be an Alt key, so ESC [ gives scan 0x1a; once a parameter has followed, as in ESC [1;, no key
  // fits and the bytes go.
  const struct {
    const char* name;
    std::string bytes;
    std::vector<KeyEvent> want;
  } rows[] = {
      {"ESC [ is Alt-[", "\x1b[", {scan(0x1a)}},
      {"ESC O is Alt-O", "\x1bO", {scan(0x18)}},
      {"half a CSI is dropped", "\x1b[1;", {}},
      {"half a UTF-8 character is dropped", "\xe2\x96", {}},
      {"an endless reply string is dropped", "\x1b]11;rgb:00", {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::vector<KeyEvent> got = decode({row.bytes});
    EXPECT_EQ(got, row.want) << describe(got);
  }
}

TEST(KeyDecoder, EscEscIsEscThenStartsAgain) {
  // The second ESC cannot continue the first, so the first becomes Esc and the second opens ESC
  // [A, which is Up.
  EXPECT_EQ(decode({"\x1b\x1b[A"}), (std::vector<KeyEvent>{key(27, 0x01), scan(72)}));
  EXPECT_EQ(decode({"\x1b\x1b"}), (std::vector<KeyEvent>{key(27, 0x01), key(27, 0x01)}));
}

TEST(KeyDecoder, UnknownAndReplySequencesAreSwallowedWhole) {
  const struct {
    const char* name;
    std::string bytes;
  } rows[] = {
      {"unknown CSI", "\x1b[15;5;9x"},
      {"unknown tilde key", "\x1b[99~"},
      {"DA1 reply", "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c"},
      {"DECRPM reply", "\x1b[?2026;2$y"},
      {"cursor position report", "\x1b[12;40R"},
      {"XTVERSION reply", "\x1bP>|XTerm(379)\x1b\\"},
      {"OSC reply ended by BEL", "\x1b]10;rgb:ffff/ffff/ffff\x07"},
      {"kitty APC reply", "\x1b_Gi=31;OK\x1b\\"},
      {"kitty flags reply", "\x1b[?0u"},
      {"CSI with intermediates", "\x1b[1 q"},
      {"unmapped UTF-8", "\xe2\x82\xac"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The letters on both sides catch both errors: a sequence ended too early types extra keys
    // between them, one ended too late swallows b.
    const std::vector<KeyEvent> got = decode({"a" + row.bytes + "b"});
    EXPECT_EQ(got, (std::vector<KeyEvent>{key('a'), key('b')})) << describe(got);
  }
}

// The reads cut a device attributes reply, an ESC O B and a DCS string, whose closing ESC and
// backslash arrive in different reads. What is left is Up, Down and, from the final carriage
// return, Enter.
TEST(KeyDecoder, ReplyAmidKeysSplitAcrossReadsLeaksNothing) {
  const std::vector<KeyEvent> got =
      decode({"\x1b[A\x1b[?1;", "2c\x1b", "OB\x1bP>|tmux", " 3.3a\x1b", "\\\r"});
  EXPECT_EQ(got, (std::vector<KeyEvent>{scan(72), scan(80), key(13, 0x1c)})) << describe(got);
}

TEST(KeyDecoder, GarbageInsideASequenceResyncsAtTheNextByte) {
  // A control byte cannot be part of a CSI: the broken start goes, the byte counts.
  const std::vector<KeyEvent> got = decode({"\x1b[1\rq"});
  EXPECT_EQ(got, (std::vector<KeyEvent>{key(13, 0x1c), key('q')})) << describe(got);
  // An overlong sequence is dropped, and decoding goes on after it.
  const std::vector<KeyEvent> long_one =
      decode({"\x1b[" + std::string(KeyDecoder::max_sequence_bytes + 10, '1') + "~x"});
  // The last event alone is compared: after 64 + 10 digits and the tilde, x must still be decoded
  // as a key.
  EXPECT_EQ(long_one.back(), key('x')) << describe(long_one);
}

}  // namespace
}  // namespace velra::terminal
