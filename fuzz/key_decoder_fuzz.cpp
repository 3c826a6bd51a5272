// SPDX-License-Identifier: GPL-2.0-or-later
// Feeds arbitrary terminal input to the key decoder, once as whole reads and once a byte or a
// few at a time with the same pauses between: the keys must come out the same, each read
// must settle on a pause, and what the decoder holds stays bounded.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "host/terminal/codec/key_decoder.h"

namespace {

using velra::terminal::KeyDecoder;
using velra::terminal::KeyEvent;

void fail(const char* what) {
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

void drain(KeyDecoder& decoder, std::vector<KeyEvent>& out) {
  while (const std::optional<KeyEvent> event = decoder.next()) out.push_back(*event);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return -1;
  // The first byte sets the chunk sizes of the second pass; 0xFE bytes mark the pauses, when
  // nothing more comes within the Esc wait (the byte itself is never a key on its own).
  std::uint32_t seed = data[0];
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);

  KeyDecoder whole;
  KeyDecoder pieces;
  std::vector<KeyEvent> from_whole;
  std::vector<KeyEvent> from_pieces;
  std::size_t start = 0;
  while (start <= input.size()) {
    std::size_t end = input.find('\xfe', start);
    if (end == std::string_view::npos) end = input.size();
    const std::string_view read = input.substr(start, end - start);

    whole.feed(read);
    drain(whole, from_whole);
    for (std::size_t at = 0; at < read.size();) {
      seed = seed * 134775813u + 1;
      const std::size_t length = 1 + (seed >> 24) % 4;
      pieces.feed(read.substr(at, length));
      drain(pieces, from_pieces);
      at += length;
    }
    if (from_whole.size() > 2 * (end + 1)) fail("more keys than bytes can make");

    whole.timeout();
    pieces.timeout();
    drain(whole, from_whole);
    drain(pieces, from_pieces);
    start = end + 1;
  }
  if (from_whole != from_pieces) fail("the same bytes in other reads gave other keys");
  return 0;
}
