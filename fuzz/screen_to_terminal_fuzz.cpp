// SPDX-License-Identifier: GPL-2.0-or-later
// Arbitrary cells and colours, as a pack's bytes and pipe codes can leave them, composed for a
// terminal of any size and encoded: a model terminal fed the bytes must show exactly the
// screen, and never meet a control byte or a sequence it does not know. So no article byte
// can reach the terminal as a control, and the frame-to-frame difference is complete.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "host/terminal/codec/cp437_glyphs.h"
#include "host/terminal/codec/frame_encoder.h"
#include "host/terminal/codec/terminal_screen.h"
#include "machine/vga_display.h"
#include "support/terminal_model.h"

namespace {

using namespace velra::terminal;

void fail(const char* what, int row = -1, int column = -1) {
  std::fprintf(stderr, "broken: %s (row %d, column %d)\n", what, row, column);
  std::abort();
}

void check_shows(const testing::TerminalModel& model, const TermScreen& screen,
                 const EncoderOptions& options) {
  if (model.control_bytes() != 0) fail("a control byte reached the terminal");
  if (model.unknown_sequences() != 0) fail("an unknown or cut-off sequence");
  for (int row = 0; row < screen.rows; ++row) {
    for (int column = 0; column < screen.columns; ++column) {
      const TermCell want = screen.seen(row, column);
      const testing::ModelCell& got = model.at(row, column);
      if (got.ch != testing::code_point_of(want.glyph, options.utf8)) fail("glyph", row, column);
      // Colours are exact only in 24-bit colour; the other depths round on purpose.
      if (options.depth != ColourDepth::direct_24) continue;
      if (want.glyph != 0x20 && !(got.fg == want.fg)) fail("foreground", row, column);
      if (want.glyph != 0xdb && !(got.bg == want.bg)) fail("background", row, column);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static auto display = std::make_unique<velra::VgaDisplay>();
  if (size < 3) return -1;
  static constexpr int widths[] = {80, 81, 79, 120, 40, 200, 100, 80};
  static constexpr int heights[] = {25, 26, 24, 50, 10, 60, 30, 25};
  EncoderOptions options;
  options.depth = static_cast<ColourDepth>(data[0] % 3);
  options.utf8 = (data[0] & 4) == 0;
  ComposeOptions compose;
  compose.depth = options.depth;
  compose.blink_shown = (data[0] & 8) == 0;
  compose.columns = widths[data[1] & 7];
  compose.rows = heights[(data[1] >> 3) & 7];
  const bool blink = (data[1] & 0x40) != 0;
  data += 2;
  size -= 2;

  display->set_video_mode(velra::video_mode::text_80x25);
  display->set_blink(blink);
  // Cells first, two bytes each; then DAC entries, four bytes each (index, r, g, b).
  std::size_t at = 0;
  for (std::size_t cell = 0; cell < 80 * 25 && at + 1 < size; ++cell, at += 2) {
    display->cell(cell) = velra::Cell{data[at], data[at + 1]};
  }
  for (; at + 3 < size && at < 4000 + 4 * 32; at += 4) {
    display->write_dac(data[at], data[at + 1], data[at + 2], data[at + 3]);
  }
  const TermScreen first = compose_screen(*display, compose);

  testing::TerminalModel model(compose.columns, compose.rows);
  Pen pen;
  model.feed(encode_frame(nullptr, first, options, pen));
  check_shows(model, first, options);

  // The rest edits cells (index, character, attribute) for a second frame, sent as a diff.
  for (; at + 3 < size; at += 4) {
    const std::size_t cell =
        (static_cast<std::size_t>(data[at]) << 4 | (data[at + 1] & 0x0f)) % 2000;
    display->cell(cell) = velra::Cell{data[at + 2], data[at + 3]};
    if (data[at + 1] & 0x80) display->set_display_start(data[at + 1] & 1);
  }
  const TermScreen second = compose_screen(*display, compose);
  model.feed(encode_frame(&first, second, options, pen));
  check_shows(model, second, options);
  return 0;
}
