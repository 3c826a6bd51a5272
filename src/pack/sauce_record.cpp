// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/sauce_record.h"

#include <algorithm>

namespace velra::pack {
namespace {

// Turns the bytes of an ANSI file into a SauceSplit and a SauceRecord back into bytes. split_sauce
// works backwards from the end of the file: it knows the record by its id, reads fields at fixed
// offsets, steps over the comment block, then cuts what is left at its first byte 26. sauce_bytes
// appends the same fields in the same order, so its sizes and the reader's offsets must change
// together. The text returned is a view into the caller's bytes, which must outlive it.
constexpr std::size_t record_size = 128;
constexpr std::size_t comment_line_size = 64;
constexpr std::string_view record_id = "SAUCE00";
constexpr std::string_view comment_id = "COMNT";
constexpr char end_of_text = 26;
constexpr std::uint8_t non_blink_flag = 0x01;
constexpr std::uint8_t nine_dot_spacing = 0x04;  // letter spacing bits 1-2: 10

std::string field(std::string_view record, std::size_t at, std::size_t size) {
  std::string_view value = record.substr(at, size);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\0')) value.remove_suffix(1);
  return std::string(value);
}

// Low byte first: bytes 0x50 0x00 give 80. The casts to uint8_t keep a byte above 0x7f from
// spreading its sign over the other half.
std::uint16_t word_at(std::string_view record, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(record[at]) |
                                    static_cast<std::uint8_t>(record[at + 1]) << 8);
}

// Appends exactly `size` bytes whatever the value's length, so that the fields after it keep their
// offsets.
void put_field(std::string& out, std::string_view value, std::size_t size, char pad) {
  value = value.substr(0, std::min(value.size(), size));
  out += value;
  out.append(size - value.size(), pad);
}

void put_word(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
}

}  // namespace

SauceSplit split_sauce(std::string_view file) {
  SauceSplit split;
  std::size_t text_end = file.size();
  // The size test must come first: without it the subtraction would wrap for a short file.
  if (file.size() >= record_size &&
      file.substr(file.size() - record_size, record_id.size()) == record_id) {
    const std::string_view record = file.substr(file.size() - record_size);
    split.has_record = true;
    SauceRecord& sauce = split.record;
    sauce.title = field(record, 7, 35);
    sauce.author = field(record, 42, 20);
    sauce.group = field(record, 62, 20);
    sauce.data_type = static_cast<std::uint8_t>(record[94]);
    sauce.file_type = static_cast<std::uint8_t>(record[95]);
    // Only character art gives its width and height in the first two type fields.
    if (sauce.data_type == 1) {
      sauce.width = word_at(record, 96);
      sauce.rows = word_at(record, 98);
    }
    sauce.ice_colours = (static_cast<std::uint8_t>(record[105]) & non_blink_flag) != 0;
    sauce.font = field(record, 106, 22);
    if (const auto nul = sauce.font.find('\0'); nul != std::string::npos) sauce.font.resize(nul);
    text_end = file.size() - record_size;
    // The comment block, when the record says it has one and it is really there.
    const std::size_t comments = static_cast<std::uint8_t>(record[104]);
    // Two comment lines make a block of 5 + 2 * 64 = 133 bytes.
    const std::size_t block = comment_id.size() + comments * comment_line_size;
    if (comments > 0 && text_end >= block &&
        file.substr(text_end - block, comment_id.size()) == comment_id) {
      text_end -= block;
    }
  }
  split.text = file.substr(0, text_end);
  // This runs with or without a record, and the first byte 26 counts, so bytes between it and the
  // record are dropped too.
  if (const auto stop = split.text.find(end_of_text); stop != std::string_view::npos) {
    split.text = split.text.substr(0, stop);
  }
  return split;
}

std::string sauce_bytes(const SauceRecord& record, std::uint32_t text_size, std::string_view date) {
  std::string out;
  out.reserve(record_size + 1);
  out += end_of_text;
  out += record_id;
  put_field(out, record.title, 35, ' ');
  put_field(out, record.author, 20, ' ');
  put_field(out, record.group, 20, ' ');
  put_field(out, date, 8, ' ');
  put_word(out, text_size, 4);
  out += static_cast<char>(record.data_type);
  out += static_cast<char>(record.file_type);
  put_word(out, record.width, 2);
  put_word(out, record.rows, 2);
  put_word(out, 0, 4);  // the third and fourth type fields are unused for ANSI
  out += '\0';          // no comment lines
  // Gives 0x05 with bright backgrounds and 0x04 without.
  out += static_cast<char>((record.ice_colours ? non_blink_flag : 0) | nine_dot_spacing);
  put_field(out, record.font, 22, '\0');
  return out;
}

}  // namespace velra::pack
