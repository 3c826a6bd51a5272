// SPDX-License-Identifier: GPL-2.0-or-later
#include "picture/psf_font.h"

#include <map>

#include "core/code_page_437.h"

namespace velra::picture {

namespace {

// Reads a little-endian number; the caller must make sure four bytes exist at this offset. The top
// byte is widened before the shift to keep it out of the sign bit of an int.
std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
         (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

}  // namespace

bool PsfFont::pixel(std::uint8_t code, int x, int y) const {
  const auto& rows = glyphs[code];
  // A negative y turns into a huge unsigned value, so the one size test below rejects it too.
  const auto at = static_cast<std::size_t>(y);
  if (at >= rows.size() || x < 0 || x >= 8) return false;
  return (rows[at] >> (7 - x)) & 1;
}

std::optional<PsfFont> load_psf_font(std::span<const std::uint8_t> bytes) {
  std::size_t glyph_count = 0, glyph_bytes = 0, header = 0;
  bool has_table = false, utf8_table = false;
  PsfFont font;
  if (bytes.size() >= 4 && bytes[0] == 0x36 && bytes[1] == 0x04) {
    glyph_count = (bytes[2] & 0x01) ? 512 : 256;
    has_table = (bytes[2] & 0x06) != 0;
    glyph_bytes = bytes[3];
    header = 4;
  } else if (bytes.size() >= 32 && le32(bytes, 0) == 0x864ab572u) {
    // The file states its own header size, so the glyphs are found from that and not from a fixed
    // 32.
    header = le32(bytes, 8);
    has_table = (le32(bytes, 12) & 1) != 0;
    utf8_table = true;
    glyph_count = le32(bytes, 16);
    glyph_bytes = le32(bytes, 20);
    if (le32(bytes, 28) != 8) return std::nullopt;
  } else {
    return std::nullopt;
  }
  // At 8 pixels wide a row is one byte, so the bytes in a glyph equal its height.
  font.height_px = static_cast<int>(glyph_bytes);
  const std::size_t table_at = header + glyph_count * glyph_bytes;
  if (table_at > bytes.size()) return std::nullopt;

  // Unicode -> glyph index, from the font's own table; without one, glyph n is code n.
  std::map<char32_t, std::size_t> index_of;
  if (has_table) {
    std::size_t at = table_at;
    for (std::size_t glyph = 0; glyph < glyph_count && at < bytes.size(); ++glyph) {
      if (!utf8_table) {
        // Each glyph has a list of 16-bit little-endian values that ends at 0xffff, and the next
        // glyph's list follows directly.
        while (at + 1 < bytes.size()) {
          const char32_t u = bytes[at] | (bytes[at + 1] << 8);
          at += 2;
          if (u == 0xffff) break;
          if (u != 0xfffe) index_of.emplace(u, glyph);
        }
      } else {
        std::size_t end = at;
        while (end < bytes.size() && bytes[end] != 0xff) ++end;
        std::string_view entry(reinterpret_cast<const char*>(bytes.data() + at), end - at);
        // 0xff ends a glyph's entry and 0xfe starts its character sequences, which are cut off
        // here. Neither byte occurs in UTF-8, so the search cannot split a character.
        const auto chars = decode_utf8(entry.substr(0, entry.find('\xfe')));
        // When several glyphs claim a character, emplace keeps the first. An entry that does not
        // decode is skipped, and reading goes on after it.
        if (chars)
          for (const char32_t u : *chars) index_of.emplace(u, glyph);
        at = end + 1;
      }
    }
  }
  for (int code = 0; code < 256; ++code) {
    std::size_t glyph = static_cast<std::size_t>(code);
    if (has_table) {
      const auto found = index_of.find(cp437_to_unicode(static_cast<std::uint8_t>(code)));
      // A code whose character the table lacks keeps the glyph of its own number, except 0 and
      // 255, which borrow the space glyph.
      if (found != index_of.end())
        glyph = found->second;
      else if (code == 0 || code == 0xff)
        glyph = index_of.count(U' ') ? index_of[U' '] : 0;
    }
    // With a 4-byte header and 16-byte glyphs, glyph 65 starts at 4 + 65 * 16 = 1044.
    const std::size_t from = header + glyph * glyph_bytes;
    font.glyphs[static_cast<std::size_t>(code)].assign(
        bytes.begin() + static_cast<std::ptrdiff_t>(from),
        bytes.begin() + static_cast<std::ptrdiff_t>(from + glyph_bytes));
  }
  return font;
}

}  // namespace velra::picture
