// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/pixel/png_image.h"

#include <png.h>

#include <cstring>

namespace velra::pixel {

// Converts pictures to and from PNG in memory with libpng's simplified API. Each function zeroes a
// png_image and sets its version before the first libpng call, which the API requires. The RGBA
// encoder asks for the size first and then writes, while the indexed one writes once into a
// worst-case buffer. Failures come back as an empty vector or nullopt.
std::vector<std::uint8_t> encode_png(const PixelImage& image) {
  png_image header;
  std::memset(&header, 0, sizeof header);
  header.version = PNG_IMAGE_VERSION;
  header.width = static_cast<png_uint_32>(image.width_px);
  header.height = static_cast<png_uint_32>(image.height_px);
  header.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  if (!png_image_write_get_memory_size(header, size, 0, image.rgba.data(), 0, nullptr)) return {};
  std::vector<std::uint8_t> bytes(size);
  if (!png_image_write_to_memory(&header, bytes.data(), &size, 0, image.rgba.data(), 0, nullptr)) {
    return {};
  }
  bytes.resize(size);
  return bytes;
}

std::vector<std::uint8_t> encode_indexed_png(int width_px, int height_px,
                                             std::span<const std::uint8_t> indices,
                                             std::span<const std::array<std::uint8_t, 3>> palette) {
  // libpng gets a bare pointer and reads width * height bytes from it, so the count is checked
  // first: 320x200 needs exactly 64000 indices.
  if (palette.empty() || palette.size() > 256 ||
      indices.size() != static_cast<std::size_t>(width_px) * static_cast<std::size_t>(height_px)) {
    return {};
  }
  png_image header;
  std::memset(&header, 0, sizeof header);
  header.version = PNG_IMAGE_VERSION;
  header.width = static_cast<png_uint_32>(width_px);
  header.height = static_cast<png_uint_32>(height_px);
  header.format = PNG_FORMAT_RGB_COLORMAP;
  header.colormap_entries = static_cast<png_uint_32>(palette.size());
  // Written once into a buffer of the largest size it can take, not compressed twice to learn
  // the size first.
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(header);
  std::vector<std::uint8_t> bytes(size);
  // size goes in as the buffer's capacity and comes back as the bytes written, which the resize
  // below trims to.
  if (!png_image_write_to_memory(&header, bytes.data(), &size, 0, indices.data(), 0,
                                 palette.data())) {
    return {};
  }
  bytes.resize(size);
  return bytes;
}

std::optional<PixelImage> decode_png(std::span<const std::uint8_t> bytes) {
  png_image header;
  std::memset(&header, 0, sizeof header);
  header.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&header, bytes.data(), bytes.size())) return std::nullopt;
  // Set between the two read calls, this makes libpng convert whatever the file holds to four
  // bytes a pixel. PNG_IMAGE_SIZE depends on it too: a 10x5 picture gives 200 bytes.
  header.format = PNG_FORMAT_RGBA;
  PixelImage image;
  image.width_px = static_cast<int>(header.width);
  image.height_px = static_cast<int>(header.height);
  image.rgba.resize(PNG_IMAGE_SIZE(header));
  if (!png_image_finish_read(&header, nullptr, image.rgba.data(), 0, nullptr)) {
    png_image_free(&header);
    return std::nullopt;
  }
  return image;
}

}  // namespace velra::pixel
