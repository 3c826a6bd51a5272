// SPDX-License-Identifier: GPL-2.0-or-later
// The keys a terminal's bytes make must not depend on how the reads split them: found by
// fuzzing, where an overlong sequence cut in one read typed its tail as keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/terminal/codec/key_decoder.h"

namespace velra::terminal {
namespace {

// Decodes the same bytes at several read sizes and expects the same events each time. The helper
// cuts the bytes into equal reads, drains the decoder after each one, and calls timeout only when
// all bytes are in, so a sequence held between two reads is not settled early. One test compares
// against a single whole read; the other two name the exact event, which also catches a result
// that is wrong at every read size.
std::vector<KeyEvent> decode(const std::string& bytes, std::size_t read_size) {
  KeyDecoder decoder;
  std::vector<KeyEvent> events;
  for (std::size_t at = 0; at < bytes.size(); at += read_size) {
    decoder.feed(std::string_view(bytes).substr(at, read_size));
    while (const auto event = decoder.next()) events.push_back(*event);
  }
  decoder.timeout();
  while (const auto event = decoder.next()) events.push_back(*event);
  return events;
}

TEST(KeyDecoderSplit, OverlongSequenceIsDroppedWholeHoweverTheReadsSplitIt) {
  struct Case {
    const char* label;
    std::string bytes;
  };
  const std::string many(70, ';');
  const Case cases[] = {
      {"parameters past the limit, then a final", "\x1b[" + many + "I" + "x"},
      {"parameters past the limit, then a key", "\x1b[" + many + "~" + "x"},
      {"intermediates past the limit", "\x1b[1" + std::string(70, '!') + "A" + "x"},
      {"a parameter after an intermediate ends it", "\x1b[" + many + ")?" + "x"},
      {"SS3 digits past the limit", "\x1bO" + std::string(70, '1') + "P" + "x"},
      {"rxvt's dollar past the limit", "\x1b[" + std::string(62, '1') + "$" + "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::vector<KeyEvent> whole = decode(c.bytes, c.bytes.size());
    // 63, 64 and 65 put the first cut just before, at and just after the limit, where an
    // off-by-one in the held length would show.
    for (std::size_t read_size : {1, 2, 3, 7, 63, 64, 65}) {
      SCOPED_TRACE("reads of " + std::to_string(read_size));
      EXPECT_EQ(decode(c.bytes, read_size), whole);
    }
  }
}

TEST(KeyDecoderSplit, OverlongSequenceTypesNothingOfItsTail) {
  const std::string bytes = "\x1b[" + std::string(70, ';') + "Ix";
  for (std::size_t read_size : {std::size_t{1}, std::size_t{64}, bytes.size()}) {
    SCOPED_TRACE(read_size);
    const std::vector<KeyEvent> events = decode(bytes, read_size);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].key.code, 'x');
  }
}

TEST(KeyDecoderSplit, SequenceOfExactlyTheLimitIsStillAKey) {
  // ESC [ 1 ; then padding zeros in the modifier, 64 bytes in all with the final.
  const std::string bytes = "\x1b[1;" + std::string(58, '0') + "1A";
  ASSERT_EQ(bytes.size(), KeyDecoder::max_sequence_bytes);
  for (std::size_t read_size : {std::size_t{1}, std::size_t{5}, bytes.size()}) {
    SCOPED_TRACE(read_size);
    const std::vector<KeyEvent> events = decode(bytes, read_size);
    ASSERT_EQ(events.size(), 1u);
    // The zero-padded modifier still reads as 1, no modifier, so this is plain Up.
    EXPECT_EQ(events[0].key, (KeyPress{0, 0x48}));
  }
}

}  // namespace
}  // namespace velra::terminal
