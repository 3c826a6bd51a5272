// SPDX-License-Identifier: GPL-2.0-or-later
#include "screen/screen_decoder.h"

#include <cstddef>

namespace velra {

namespace {

void fill(VgaDisplay& display, std::size_t& position, int count, std::uint8_t ch,
          std::uint8_t attr) {
  for (int i = 0; i < count; ++i) display.cell(position++) = Cell{ch, attr};
}

}  // namespace

void decode_screen(VgaDisplay& display, std::span<const std::uint8_t> image, int row) {
  std::uint8_t attr = 0;
  const std::size_t origin = static_cast<std::size_t>(row) * VgaDisplay::columns;
  std::size_t line_start = origin;
  std::size_t position = origin;
  const std::size_t size = image.size();

  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t byte = image[i];
    if (byte <= screen_code::last_foreground) {
      attr = static_cast<std::uint8_t>((attr & 0xf0) | byte);
    } else if (byte <= screen_code::last_background) {
      // Bit 7 stays: it belongs to the blink/bright-background toggle, not to the colour.
      attr =
          static_cast<std::uint8_t>((attr & 0x8f) | ((byte - screen_code::first_background) << 4));
    } else if (byte == screen_code::new_line) {
      // Below the line start, not the write position, so an overlong row cannot shift the rest.
      line_start += VgaDisplay::columns;
      position = line_start;
    } else if (byte == screen_code::blank_run) {
      if (size - i < 2) return;  // the count lies past the end of the image
      fill(display, position, image[i + 1] + 1, 0x20, attr);
      i += 1;
    } else if (byte == screen_code::char_run) {
      if (size - i < 3) return;
      // Written as given, even below 0x20: that is how arrows and triangles get in.
      fill(display, position, image[i + 1] + 1, image[i + 2], attr);
      i += 2;
    } else if (byte == screen_code::toggle_bit7) {
      attr ^= 0x80;
    } else if (byte >= screen_code::first_character) {
      display.cell(position++) = Cell{byte, attr};
    }
    // 0x1c-0x1f carry no meaning and are skipped.
  }
}

}  // namespace velra
