// SPDX-License-Identifier: GPL-2.0-or-later
// The SAUCE record ANSI editors append to their files: 128 bytes after a byte 26 (and an
// optional comment block) that name the piece, its artist and the width it was drawn at. Reads
// and writes the record's bytes only; it knows nothing of colours or cursor sequences.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace velra::pack {

struct SauceRecord {
  std::string title;  // code page 437, trailing blanks and NULs dropped
  std::string author;
  std::string group;
  std::uint8_t data_type = 1;  // 1: character art
  std::uint8_t file_type = 1;  // 1: ANSI
  std::uint16_t width = 0;     // columns the piece was drawn at; 0 when not given
  std::uint16_t rows = 0;
  bool ice_colours = false;  // the blink bit is a bright background
  std::string font;          // "IBM VGA" and the like
};

struct SauceSplit {
  std::string_view text;  // the art's bytes, without the record, comments and the byte 26
  bool has_record = false;
  SauceRecord record;
};

// Finds the record at the end of `file`; without one the whole file is the text, up to a
// byte 26 if there is one (DOS's end of text, which editors write before the record).
[[nodiscard]] SauceSplit split_sauce(std::string_view file);

// The record's 128 bytes, preceded by the byte 26 that ends the text. Fields longer than
// their room are cut; `text_size` is the size of the text before the byte 26.
std::string sauce_bytes(const SauceRecord& record, std::uint32_t text_size, std::string_view date);

inline constexpr std::size_t sauce_title_size = 35;
inline constexpr std::size_t sauce_author_size = 20;

}  // namespace velra::pack
