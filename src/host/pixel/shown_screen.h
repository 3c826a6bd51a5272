// SPDX-License-Identifier: GPL-2.0-or-later
// What the pixel renderer needs of the adapter at one moment, copied out so that a front end
// can draw it later (on another thread, or after the program has ended), and the firmware's
// teletype output for a run-time error's message written into it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "host/pixel/pixel_renderer.h"
#include "machine/vga_display.h"

namespace velra::pixel {

struct ShownScreen {
  std::uint8_t mode = video_mode::text_80x25;
  std::array<Cell, visible_cells> cells{};
  Dac dac{};
  bool blink_enabled = true;
  std::array<std::uint8_t, 64000> frame_buffer{};

  void take(const VgaDisplay& display);
  // True when some cell blinks, so the picture changes with the blink phase.
  bool blinks() const;
  void render(bool blink_on, PixelImage& image) const;
};

// Writes text the way the firmware's teletype output does at a visible cell: each character
// keeps the attribute under it, a line end goes to the next row, the screen scrolls at the
// bottom. For a run-time error's message, which DOS wrote after the program's last screen.
void write_teletype(ShownScreen& screen, int cursor_row, int cursor_column, std::string_view text);

// The same at the adapter's cursor, for a front end's end of the program.
void write_teletype_at_cursor(ShownScreen& screen, const VgaDisplay& display,
                              std::string_view text);

}  // namespace velra::pixel
