// Turns an RGB image into the bytes of a PNG file (stored, uncompressed deflate), so the render
// tool needs no image library. Pure: the caller writes the bytes.
#pragma once

#include <cstdint>
#include <vector>

namespace velra::picture {

struct RgbImage {
  int width_px = 0;
  int height_px = 0;
  std::vector<std::uint8_t> rgb;  // 3 bytes a pixel, rows top to bottom

  RgbImage(int width, int height)
      : width_px(width), height_px(height), rgb(static_cast<std::size_t>(width * height * 3)) {}
  void set(int x, int y, std::uint8_t r8, std::uint8_t g8, std::uint8_t b8) {
    const auto at = static_cast<std::size_t>((y * width_px + x) * 3);
    rgb[at] = r8;
    rgb[at + 1] = g8;
    rgb[at + 2] = b8;
  }
};

std::vector<std::uint8_t> encode_png(const RgbImage& image);

}  // namespace velra::picture
