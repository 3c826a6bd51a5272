// SPDX-License-Identifier: GPL-2.0-or-later
// PixelImage to and from PNG bytes through libpng, for the picture tools and golden tests.
// Bytes in, bytes out: the caller reads and writes files.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "host/pixel/pixel_renderer.h"

namespace velra::pixel {

// An 8-bit RGBA PNG; empty only if libpng fails.
std::vector<std::uint8_t> encode_png(const PixelImage& image);
// A picture of at most 256 colours as a colour-mapped PNG (4 bits a pixel for up to 16
// colours): a byte a pixel in, a palette index each. Much less for zlib to compress than RGBA,
// so tall text pictures encode several times faster. Empty only if libpng fails.
std::vector<std::uint8_t> encode_indexed_png(int width_px, int height_px,
                                             std::span<const std::uint8_t> indices,
                                             std::span<const std::array<std::uint8_t, 3>> palette);
// Any PNG libpng reads, as RGBA; nullopt when the bytes are not one.
[[nodiscard]] std::optional<PixelImage> decode_png(std::span<const std::uint8_t> bytes);

}  // namespace velra::pixel
