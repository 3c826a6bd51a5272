// SPDX-License-Identifier: GPL-2.0-or-later
// A PSF console font (version 1 or 2, uncompressed) with its Unicode table, looked up by code
// page 437 code. Parses bytes given by the caller; no files.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace velra::picture {

struct PsfFont {
  int width_px = 8;
  int height_px = 16;
  // For each CP437 code, its rows of pixels, bit 7 of the first byte leftmost.
  std::array<std::vector<std::uint8_t>, 256> glyphs;

  bool pixel(std::uint8_t code, int x, int y) const;
};

// nullopt when the bytes are not a PSF font of 8 pixels width.
std::optional<PsfFont> load_psf_font(std::span<const std::uint8_t> bytes);

}  // namespace velra::picture
