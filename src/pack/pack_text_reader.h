// SPDX-License-Identifier: GPL-2.0-or-later
// Walks a pack file line by line exactly as velra reads it (the same DOS text reader), and
// says where each line lies for an editor: editors end a line at LF, velra at CR, so the two
// numberings part at a lone LF or a lone CR.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "core/dos_text_file.h"
#include "core/run_time_error.h"

namespace velra::pack {

struct TextPosition {
  std::size_t line = 1;
  std::size_t column = 1;
};

struct PackLine {
  std::string_view text;       // as velra reads it: at most 255 characters
  std::size_t number = 0;      // velra's line number, from 1
  std::uint64_t offset = 0;    // of the line's first byte in the file
  std::size_t raw_length = 0;  // before the cut to 255
  TextPosition start;

  // Where character `i` (from 0) of the line is, counting the lone LFs before it.
  TextPosition position_of(std::size_t i) const;
};

class PackTextReader {
 public:
  PackTextReader() = default;
  PackTextReader(const PackTextReader&) = delete;
  PackTextReader& operator=(const PackTextReader&) = delete;
  ~PackTextReader();

  // 0 or the DOS error number velra would stop with.
  [[nodiscard]] int open(const char* path);
  // The next line, or `ended` once velra's reader is at its end. 0 or the DOS error number.
  // Inline for the check's pass over a whole data file: a short line ended by CR LF with no LF
  // in it, nearly every line of a pack, costs velra's own read, whose search for the CR also
  // looks for LFs.
  [[nodiscard]] int next(PackLine& line, bool& ended) {
    if (const int error = file_.at_end(ended); error != 0) return error;
    if (ended) return ended_short();
    const std::uint64_t offset = file_.offset();
    if (const int error = file_.read_line(line.text); error != 0) return error;
    const auto consumed = static_cast<std::size_t>(file_.offset() - offset);
    line.number = ++number_;
    line.offset = offset;
    line.start = position_;
    const std::size_t length = line.text.size();
    if (length < DosTextFile::line_capacity && consumed == length + 2 &&
        !file_.line_had_lone_feed()) {
      line.raw_length = length;
      saw_carriage_return_ = true;
      ++position_.line;
      position_.column = 1;
      return 0;
    }
    return place_line(line, consumed);
  }

  // Once ended: where the data ended (a byte 26 there when short of the file's size).
  std::uint64_t end_offset() const { return file_.offset(); }
  std::uint64_t file_size() const { return file_size_; }
  TextPosition end_position() const { return position_; }
  // Whether any line ended at a CR: a file without one is a single line to velra.
  bool saw_carriage_return() const { return saw_carriage_return_; }

 private:
  // At the end: a file that ran out before the size it had when opened was cut while being
  // read, and what was read is not the pack, so it is a read error, never a finding.
  [[nodiscard]] int ended_short() const {
    return !file_.met_end_of_data_byte() && file_.offset() < file_size_ ? dos_error::disk_read_error
                                                                        : 0;
  }
  // Sets the line's raw length and moves the position past it, for every other line.
  [[nodiscard]] int place_line(PackLine& line, std::size_t consumed);
  // A line the reader cut at 255: its length before the cut and its LFs, from its own bytes.
  [[nodiscard]] int measure_cut_line(std::uint64_t offset, std::size_t consumed,
                                     std::size_t& raw_length, std::size_t& feed_count,
                                     std::size_t& last_feed);

  DosTextFile file_;
  std::FILE* raw_ = nullptr;  // for the rare line longer than the reader keeps
  std::string raw_bytes_;
  std::uint64_t file_size_ = 0;
  std::size_t number_ = 0;
  TextPosition position_;  // of the next line's first byte
  bool saw_carriage_return_ = false;
};

}  // namespace velra::pack
