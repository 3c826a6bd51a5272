/*
 * Builds a whole PNG in memory from an RgbImage. The pixels are first laid out as filtered rows,
 * then wrapped in a zlib stream of stored blocks with its own checksum, and that stream becomes
 * the single IDAT chunk between IHDR and IEND. Each chunk passes through one helper that adds its
 * length and CRC.
 */
#include "picture/png_writer.h"

#include <array>
#include <string_view>

namespace velra::picture {

namespace {

// Entry n is the CRC-32 remainder of the byte n, so put_chunk can take a byte at a time instead of
// eight single-bit steps.
std::array<std::uint32_t, 256> crc_table() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

// PNG numbers and the Adler-32 sum are stored high byte first.
void put_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void put_chunk(std::vector<std::uint8_t>& out, std::string_view type,
               const std::vector<std::uint8_t>& data) {
  static const auto table = crc_table();
  put_u32(out, static_cast<std::uint32_t>(data.size()));
  // The CRC covers the type and the data but not the length, so it starts here.
  const std::size_t crc_from = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  std::uint32_t crc = 0xffffffffu;
  for (std::size_t i = crc_from; i < out.size(); ++i)
    crc = table[(crc ^ out[i]) & 0xff] ^ (crc >> 8);
  put_u32(out, crc ^ 0xffffffffu);
}

}  // namespace

std::vector<std::uint8_t> encode_png(const RgbImage& image) {
  std::vector<std::uint8_t> raw;  // each row: filter type 0, then its pixels
  const std::size_t row_bytes = static_cast<std::size_t>(image.width_px) * 3;
  for (int y = 0; y < image.height_px; ++y) {
    raw.push_back(0);
    const auto from =
        image.rgb.begin() + static_cast<std::ptrdiff_t>(row_bytes * static_cast<std::size_t>(y));
    raw.insert(raw.end(), from, from + static_cast<std::ptrdiff_t>(row_bytes));
  }

  std::vector<std::uint8_t> zlib = {0x78, 0x01};
  // The test for at == 0 lets empty data still produce one final block, which a valid stream
  // needs; the break below then ends the loop, as at would stay 0.
  for (std::size_t at = 0; at < raw.size() || at == 0;) {
    // A stored block has a 16-bit length, so 65535 is its limit: 768400 raw bytes take 11 full
    // blocks and one of 47515.
    const std::size_t part = std::min<std::size_t>(65535, raw.size() - at);
    const bool final_block = at + part == raw.size();
    zlib.push_back(final_block ? 1 : 0);
    // Block lengths go low byte first, unlike the rest of the file, and are followed by their
    // complement.
    zlib.push_back(static_cast<std::uint8_t>(part & 0xff));
    zlib.push_back(static_cast<std::uint8_t>(part >> 8));
    zlib.push_back(static_cast<std::uint8_t>(~part & 0xff));
    zlib.push_back(static_cast<std::uint8_t>((~part >> 8) & 0xff));
    zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                raw.begin() + static_cast<std::ptrdiff_t>(at + part));
    at += part;
    if (part == 0) break;
  }
  std::uint32_t a = 1, b = 0;  // Adler-32 of the uncompressed data
  for (const std::uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  put_u32(zlib, (b << 16) | a);

  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<std::uint8_t> header;
  put_u32(header, static_cast<std::uint32_t>(image.width_px));
  put_u32(header, static_cast<std::uint32_t>(image.height_px));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, no interlace
  put_chunk(out, "IHDR", header);
  put_chunk(out, "IDAT", zlib);
  put_chunk(out, "IEND", {});
  return out;
}

}  // namespace velra::picture
