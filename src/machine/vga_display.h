// SPDX-License-Identifier: GPL-2.0-or-later
// The emulated VGA adapter as plain state: text cell memory, CRTC display start and cursor,
// the 256-entry DAC, the attribute controller, mode 0x13's frame buffer. No I/O, never fails:
// out-of-range values are masked or wrapped the way the hardware does.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "machine/attribute_controller.h"

namespace velra {

struct Cell {
  std::uint8_t ch = 0x20;
  std::uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

// A character the font draws empty (0x00, the blank, 0xFF): only its background shows.
constexpr bool is_blank_glyph(std::uint8_t ch) {
  return ch == 0x00 || ch == 0x20 || ch == 0xff;
}

struct DacEntry {
  std::uint8_t r6 = 0;
  std::uint8_t g6 = 0;
  std::uint8_t b6 = 0;
  bool operator==(const DacEntry&) const = default;
};

using Dac = std::array<DacEntry, 256>;

// The DAC entry that shows attribute colour 0-15, through the attribute palette.
constexpr DacEntry text_colour(const Dac& dac, int colour) {
  return dac[default_attribute_palette[static_cast<std::size_t>(colour & 15)]];
}

// A 6-bit DAC level on the 8-bit scale of today's screens, rounded: round(v6 * 255 / 63), so
// 0x15 -> 0x55, 0x2A -> 0xAA, 0x3F -> 0xFF. Every front end and picture tool converts here.
constexpr std::uint8_t dac_level_8(std::uint8_t v6) {
  return static_cast<std::uint8_t>(((v6 & 0x3f) * 255 + 31) / 63);
}

namespace video_mode {
inline constexpr std::uint8_t text_80x25 = 0x03;
inline constexpr std::uint8_t graphics_320x200 = 0x13;
}  // namespace video_mode

// The scan lines the cursor covers in a character cell, 0 at the top.
struct CursorLines {
  int start = 0;
  int end = 0;
  bool operator==(const CursorLines&) const = default;
};

inline constexpr int cell_scan_lines = 16;  // mode 3's 8x16 characters

// The firmware's cursor emulation: a shape given in the 8-line cell of the colour adapter that
// came before (0x0607, the underline mode 3 sets) is moved to the same look in the 16-line
// cell (lines 13-14); a shape in 16-line terms is taken as it is.
CursorLines cursor_lines_of(std::uint16_t shape);

class VgaDisplay {
 public:
  static constexpr int columns = 80;
  static constexpr int visible_rows = 25;
  static constexpr std::size_t cell_count = 16384;  // 32 KiB of text memory at B800
  static constexpr int row_count = static_cast<int>(cell_count / columns);  // 204 whole rows
  static constexpr int width_px = 320;
  static constexpr int height_px = 200;
  static constexpr std::uint16_t cursor_hidden_bit = 0x2000;  // bit 5 of the start scan line

  VgaDisplay() { set_video_mode(video_mode::text_80x25); }

  // Firmware video function 0: mode 3 clears the text memory, loads the default colours,
  // shows the cursor, turns blinking on and moves the display start to 0.
  void set_video_mode(std::uint8_t mode);
  std::uint8_t mode() const { return mode_; }

  // CRTC registers 0x0C/0x0D: the first shown cell, kept as a row so 25 rows stay in memory.
  void set_display_start(int row);
  int display_start() const { return display_start_row_; }

  // DAC ports 0x3C7/0x3C8/0x3C9: 6-bit components, masked.
  DacEntry read_dac(int index) const { return dac_[static_cast<std::size_t>(index & 0xff)]; }
  void write_dac(int index, int r6, int g6, int b6);
  // Index 0 to port 0x3C8, then 768 values: entries 0-255, red, green, blue each.
  void load_dac(std::span<const std::uint8_t, 768> values);
  const Dac& dac() const { return dac_; }

  // The DAC entry that shows attribute colour 0-15.
  DacEntry text_colour(int colour) const { return velra::text_colour(dac_, colour); }

  // Cell memory, rows of 80 from 0; an index past the end wraps as the 32 KiB window does.
  Cell& cell(std::size_t index) { return cells_[index % cell_count]; }
  const Cell& cell(std::size_t index) const { return cells_[index % cell_count]; }
  Cell& cell(int row, int column) { return cell(static_cast<std::size_t>(row * columns + column)); }
  const Cell& cell(int row, int column) const {
    return cell(static_cast<std::size_t>(row * columns + column));
  }
  std::span<Cell, cell_count> cells() { return cells_; }
  std::span<const Cell, cell_count> cells() const { return cells_; }

  // Firmware video function 1: start and end scan lines; bit 5 of the start hides the cursor.
  void set_cursor_shape(std::uint16_t shape) { cursor_shape_ = shape; }
  std::uint16_t cursor_shape() const { return cursor_shape_; }
  bool cursor_visible() const { return (cursor_shape_ & cursor_hidden_bit) == 0; }
  // CRTC registers 0x0A/0x0B as the firmware sets them for the shape: the cursor's first and
  // last scan line in the 16-line cell.
  CursorLines cursor_lines() const { return cursor_lines_of(cursor_shape_); }
  // CRTC registers 0x0E/0x0F: the cell the hardware cursor sits on.
  void set_cursor_cell(std::size_t index) { cursor_cell_ = index % cell_count; }
  std::size_t cursor_cell() const { return cursor_cell_; }

  // Firmware video function 0x10/3: off makes attribute bit 7 a bright background.
  void set_blink(bool enabled) { blink_enabled_ = enabled; }
  bool blink_enabled() const { return blink_enabled_; }

  // Mode 0x13 frame buffer at A000: pixel (x, y) at y * 320 + x.
  std::uint8_t& pixel(int x, int y) {
    return frame_buffer_[static_cast<std::size_t>((y * width_px + x) % (width_px * height_px))];
  }
  std::span<const std::uint8_t, 64000> frame_buffer() const { return frame_buffer_; }

 private:
  std::array<Cell, cell_count> cells_{};
  Dac dac_{};
  // Set by mode 0x13, which clears it; text mode never looks at it.
  std::array<std::uint8_t, 64000> frame_buffer_;
  std::uint8_t mode_ = video_mode::text_80x25;
  int display_start_row_ = 0;
  std::uint16_t cursor_shape_ = 0x0607;
  std::size_t cursor_cell_ = 0;
  bool blink_enabled_ = true;
};

// The DAC contents the firmware loads for mode 3 (the 64 EGA colours) and for mode 0x13.
Dac default_text_dac();
Dac default_graphics_dac();

}  // namespace velra
