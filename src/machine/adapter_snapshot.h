// SPDX-License-Identifier: GPL-2.0-or-later
// What the adapter shows at one moment, copied out of it: the 25 rows from the display start,
// the attribute palette and the DAC, the mode and its frame buffer, the blink switch, the
// cursor. The one record of a shown screen that the headless front end keeps per wait, that the
// window and the page draw from later, and that tests read. Plain data; taking it never fails.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "machine/adapter_timing.h"
#include "machine/attribute_controller.h"
#include "machine/vga_display.h"

namespace velra {

// The cursor where the picture shows it: row and column of the shown screen, from 0.
struct ShownCursor {
  int row = 0;
  int column = 0;
  CursorLines lines;
  bool operator==(const ShownCursor&) const = default;
};

// Where the adapter in this state draws its cursor: text mode, not hidden, on one of the 25 rows
// from the display start, start line not below the end line (the adapter then draws none).
std::optional<ShownCursor> shown_cursor_of(std::uint8_t mode, std::uint16_t cursor_shape,
                                           std::size_t cursor_cell, int display_start);

struct AdapterSnapshot {
  static constexpr std::size_t shown_cells =
      std::size_t{VgaDisplay::columns} * VgaDisplay::visible_rows;

  std::uint64_t time_us = 0;  // the program's clock when it was shown
  std::uint8_t mode = video_mode::text_80x25;
  int display_start = 0;
  std::array<Cell, shown_cells> cells{};
  std::array<std::uint8_t, 16> attribute_palette = default_attribute_palette;
  Dac dac{};
  bool blink_enabled = true;
  std::uint16_t cursor_shape = 0x0607;
  std::size_t cursor_cell = 0;       // in cell memory, as CRTC registers 0x0E/0x0F hold it
  std::vector<std::uint8_t> pixels;  // mode 0x13 only: the 320x200 frame buffer

  // Copies what shows; the frame buffer's room is kept for the next take.
  void take(const VgaDisplay& display, std::uint64_t now_us = 0);

  bool cursor_visible() const { return (cursor_shape & VgaDisplay::cursor_hidden_bit) == 0; }
  // The cursor if the picture shows one.
  std::optional<ShownCursor> shown_cursor() const {
    return shown_cursor_of(mode, cursor_shape, cursor_cell, display_start);
  }
  // Whether some shown character blinks, so the picture changes with the blink phase.
  bool blinks() const;
  // Whether the picture changes with time at all: blinking characters or the cursor.
  bool changes_with_time() const { return blinks() || shown_cursor().has_value(); }
  // When the picture next changes by time alone: the cursor's turn if it shows, else the
  // characters' blink. Of use only when changes_with_time().
  std::uint64_t next_change_us(std::uint64_t now_us) const {
    return shown_cursor() ? next_cursor_blink_change_us(now_us) : next_blink_change_us(now_us);
  }
  // The blink counters when it was shown.
  BlinkPhase phase() const { return blink_phase_at(retraces_at(time_us)); }
  // The part of a phase this picture shows: the characters' blink only where some character
  // blinks, the cursor's only where a cursor shows. Phases that agree here draw alike.
  BlinkPhase seen_phase(BlinkPhase phase) const {
    return {!blinks() || phase.characters_shown, !shown_cursor() || phase.cursor_shown};
  }

  // Row and column from 0 on the shown screen.
  const Cell& at(int row, int column) const {
    return cells[static_cast<std::size_t>(row * VgaDisplay::columns + column)];
  }
  // The characters of a shown row from column `from` (0-based), `length` of them.
  std::string text(int row, int from = 0, int length = VgaDisplay::columns) const;
};

}  // namespace velra
