// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/terminal/codec/escape_grammar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velra::terminal {
namespace {

// A sequence written out: its kind, byte and parameters, enough to compare.
std::string describe(const Sequence& s) {
  // The label is picked by the enum's integer value, so these strings must stand in the order of
  // SequenceKind; a kind added in the middle shifts every label after it.
  static constexpr const char* kinds[] = {"text",        "character", "lone_escape",
                                          "escape_pair", "csi",       "csi_bracket",
                                          "ss3",         "string",    "mouse_x10"};
  std::string out = kinds[static_cast<int>(s.kind)];
  // The code point is printed in decimal: the bytes c3 a9 decode to 0xE9, which reads "U+233"
  // here.
  if (s.kind == SequenceKind::character) return out + " U+" + std::to_string(s.code_point);
  if (s.byte != 0) out += " " + std::to_string(s.byte);
  if (!s.parameters.empty()) out += " [" + std::string(s.parameters) + "]";
  if (!s.intermediates.empty()) out += " {" + std::string(s.intermediates) + "}";
  return out;
}

// The sequences of `bytes` fed one byte a read, settled at the end.
std::vector<std::string> sequences(const std::string& bytes) {
  EscapeGrammar grammar;
  std::vector<std::string> out;
  const auto sink = [&](const Sequence& s) { out.push_back(describe(s)); };
  // With one byte a read, every sequence longer than a byte is split, so the grammar has to carry
  // its state between calls. The view covers only the loop's copy of the byte, and the sink copies
  // what it needs into a string at once.
  for (const char c : bytes) grammar.feed(std::string_view(&c, 1), sink);
  // Without this, input that ends midway would give nothing: "\x1b[" comes out as "escape_pair 91"
  // only when settled.
  grammar.settle(sink);
  EXPECT_FALSE(grammar.pending());
  return out;
}

TEST(EscapeGrammar, BytesAreCutIntoTheSequencesATerminalParserSees) {
  struct Case {
    const char* label;
    std::string bytes;
    std::vector<std::string> want;
  };
  // A hex escape in a literal takes in all hex digits that follow, so a letter from a to f right
  // after "\x1b" needs a split literal. A trailing z (122) shows where a sequence ended: it must
  // come out as plain text.
  const Case cases[] = {
      {"text and a control", "a\r", {"text 97", "text 13"}},
      {"a UTF-8 character", "\xc3\xa9", {"character U+233"}},
      {"a CSI with parameters", "\x1b[1;5A", {"csi 65 [1;5]"}},
      {"a CSI with an intermediate", "\x1b[?2026;2$y", {"csi 121 [?2026;2] {$}"}},
      {"rxvt's dollar ends a CSI", "\x1b[7$", {"csi 36 [7]"}},
      {"the Linux console's F1", "\x1b[[A", {"csi_bracket 65"}},
      {"an SS3", "\x1bOP", {"ss3 80"}},
      {"an SS3 cut by a control", "\x1bO1\r", {"escape_pair 79", "text 49", "text 13"}},
      {"an OSC ended by ST", "\x1b]4;1;rgb:aa/bb/cc\x1b\\", {"string 93 [4;1;rgb:aa/bb/cc]"}},
      {"an OSC ended by BEL", "\x1b]11;x\x07", {"string 93 [11;x]"}},
      {"an OSC ended by another ESC", "\x1b]11;x\x1bx", {"string 93 [11;x]", "escape_pair 120"}},
      {"ESC ESC", "\x1b\x1b", {"lone_escape", "lone_escape"}},
      {"ESC and a letter", "\x1bx", {"escape_pair 120"}},
      {"ESC [ alone, settled", "\x1b[", {"escape_pair 91"}},
      {"garbage in a CSI starts afresh", "\x1b[1\rz", {"text 13", "text 122"}},
      {"an X10 mouse report is whole", "\x1b[M *%z", {"mouse_x10", "text 122"}},
      {"X10's raw bytes may be anything", "\x1b[M\x1b\x80\xffz", {"mouse_x10", "text 122"}},
      {"an SGR mouse report is a CSI", "\x1b[<0;10;5M", {"csi 77 [<0;10;5]"}},
      {"an overlong CSI is swallowed", "\x1b[" + std::string(70, '1') + "~z", {"text 122"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(sequences(c.bytes), c.want);
  }
}

TEST(EscapeGrammar, PendingWhileASequenceIsUnfinished) {
  EscapeGrammar grammar;
  const auto ignore = [](const Sequence&) {};
  // The second feed continues the first: "\x1b[0" and then "n" make one CSI, and its final byte
  // ends the wait.
  grammar.feed("\x1b[0", ignore);
  EXPECT_TRUE(grammar.pending());
  EXPECT_FALSE(grammar.in_string());
  grammar.feed("n", ignore);
  EXPECT_FALSE(grammar.pending());
  grammar.feed("\x1b]4;1", ignore);
  // An unfinished OSC counts as a string, while the unfinished CSI above was only pending.
  EXPECT_TRUE(grammar.in_string());
  grammar.settle(ignore);
  EXPECT_FALSE(grammar.pending());
}

}  // namespace
}  // namespace velra::terminal
