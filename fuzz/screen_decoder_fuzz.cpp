// SPDX-License-Identifier: GPL-2.0-or-later
// Decodes arbitrary bytes as a packed screen picture at any row and checks the cells against
// the byte codes applied the plain way; nothing but the cells may change.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "machine/vga_display.h"
#include "screen/screen_decoder.h"

namespace {

struct ReferenceCells {
  std::vector<velra::Cell> cells;

  void put(std::size_t position, std::uint8_t ch, std::uint8_t attr) {
    cells[position % cells.size()] = velra::Cell{ch, attr};
  }
};

void decode_reference(ReferenceCells& out, std::span<const std::uint8_t> image, int row) {
  std::uint8_t attr = 0;
  std::size_t line_start = static_cast<std::size_t>(row) * 80;
  std::size_t position = line_start;
  for (std::size_t i = 0; i < image.size(); ++i) {
    const std::uint8_t byte = image[i];
    if (byte < 0x10) {
      attr = static_cast<std::uint8_t>((attr & 0xf0) | byte);
    } else if (byte < 0x18) {
      attr = static_cast<std::uint8_t>((attr & 0x8f) | ((byte - 0x10) << 4));
    } else if (byte == 0x18) {
      line_start += 80;
      position = line_start;
    } else if (byte == 0x19) {
      if (i + 1 >= image.size()) return;
      for (int n = 0; n <= image[i + 1]; ++n) out.put(position++, 0x20, attr);
      ++i;
    } else if (byte == 0x1a) {
      if (i + 2 >= image.size()) return;
      for (int n = 0; n <= image[i + 1]; ++n) out.put(position++, image[i + 2], attr);
      i += 2;
    } else if (byte == 0x1b) {
      attr ^= 0x80;
    } else if (byte >= 0x20) {
      out.put(position++, byte, attr);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static auto display = std::make_unique<velra::VgaDisplay>();
  if (size < 1) return -1;
  // The rows the program uses are 0, 25 and 50; any row of cell memory must be safe.
  const int row = data[0] % 205;
  const std::span<const std::uint8_t> image(data + 1, size - 1);

  display->set_video_mode(velra::video_mode::text_80x25);
  // A known pattern underneath shows which cells the image left alone.
  ReferenceCells expected{std::vector<velra::Cell>(velra::VgaDisplay::cell_count)};
  for (std::size_t i = 0; i < expected.cells.size(); ++i) {
    expected.cells[i] = velra::Cell{static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(i)};
    display->cell(i) = expected.cells[i];
  }
  const std::size_t cursor = display->cursor_cell();
  const int start = display->display_start();

  velra::decode_screen(*display, image, row);
  decode_reference(expected, image, row);

  for (std::size_t i = 0; i < expected.cells.size(); ++i) {
    if (!(display->cell(i) == expected.cells[i])) {
      std::fprintf(stderr, "cell %zu differs\n", i);
      std::abort();
    }
  }
  if (display->cursor_cell() != cursor || display->display_start() != start) std::abort();
  return 0;
}
