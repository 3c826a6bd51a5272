// PixelImage to and from PNG bytes through libpng, for the picture tools and golden tests.
// Bytes in, bytes out: the caller reads and writes files.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/pixel/pixel_renderer.h"

namespace velra::pixel {

// An 8-bit RGBA PNG; empty only if libpng fails.
std::vector<std::uint8_t> encode_png(const PixelImage& image);
// Any PNG libpng reads, as RGBA; nullopt when the bytes are not one.
std::optional<PixelImage> decode_png(std::span<const std::uint8_t> bytes);

}  // namespace velra::pixel
