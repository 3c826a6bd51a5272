// SPDX-License-Identifier: GPL-2.0-or-later
// The adapter's picture as pixels, the one renderer every window, canvas and picture tool uses:
// text mode as 720x400 (80x25 cells of 9x16, console-data's code page 437 8x16 font), mode
// 0x13 as 640x400 (320x200 each pixel doubled). Pure: adapter state in, RGBA out; no I/O.
//
// Text colours go attribute colour -> attribute palette -> DAC entry -> dac_level_8, so a DAC
// change recolours the next picture. The 9th pixel column repeats the 8th for codes 0xC0-0xDF
// (line and block characters join) and is background for all others. With blinking on,
// attribute bit 7 blinks: in the off phase the foreground is drawn in the background colour.
// The text cursor covers its scan lines of its cell, all 9 columns, in the cell's foreground
// colour, in the cursor's on phase. Both pictures fill the same 4:3 screen; a front end shows
// either at 4:3, not pixel-square.
//
//   PixelImage image;
//   render_display(display, blink_phase_at(retrace_count), image);  // image.rgba: R, G, B, A
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "machine/adapter_snapshot.h"
#include "machine/adapter_timing.h"
#include "machine/vga_display.h"

namespace velra::pixel {

inline constexpr int cell_width_px = 9;
inline constexpr int cell_height_px = 16;
inline constexpr int text_width_px = VgaDisplay::columns * cell_width_px;         // 720
inline constexpr int text_height_px = VgaDisplay::visible_rows * cell_height_px;  // 400
inline constexpr int graphics_width_px = VgaDisplay::width_px * 2;                // 640
inline constexpr int graphics_height_px = VgaDisplay::height_px * 2;              // 400
inline constexpr std::size_t visible_cells = VgaDisplay::columns * VgaDisplay::visible_rows;

// An RGBA picture, 4 bytes a pixel in the order R, G, B, A (alpha always 255), rows top down,
// no padding: what a canvas's ImageData, SDL's RGBA32 and PNG's RGBA all read as they are.
struct PixelImage {
  int width_px = 0;
  int height_px = 0;
  std::vector<std::uint8_t> rgba;

  std::array<std::uint8_t, 4> at(int x, int y) const {
    const auto i = static_cast<std::size_t>((y * width_px + x) * 4);
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
  }
};

// The glyph rows of one code: bit 7 of each row leftmost.
using GlyphRows = std::array<std::uint8_t, cell_height_px>;
// console-data's default8x16, converted when the program is built.
const std::array<GlyphRows, 256>& vga_font();

// The 9th column rule of the adapter's line graphics mode.
constexpr bool ninth_column_repeats(std::uint8_t code) {
  return code >= 0xc0 && code <= 0xdf;
}

// The shown screen: text from the display start, or the frame buffer in mode 0x13. The image
// is resized when needed, so one image reused frame after frame allocates once.
void render_display(const VgaDisplay& display, BlinkPhase phase, PixelImage& image);
// The same from a snapshot taken earlier.
void render_snapshot(const AdapterSnapshot& snapshot, BlinkPhase phase, PixelImage& image);
// 2000 cells, row by row, through the DAC; blink_enabled is the firmware's blink switch. The
// cursor, if given, is drawn (its phase is the caller's to decide).
void render_text(std::span<const Cell, visible_cells> cells, const Dac& dac, bool blink_enabled,
                 bool blink_on, PixelImage& image, const ShownCursor* cursor = nullptr);
// 320x200 colour indices through the DAC, each pixel 2x2.
void render_graphics(std::span<const std::uint8_t, 64000> pixels, const Dac& dac,
                     PixelImage& image);

}  // namespace velra::pixel
