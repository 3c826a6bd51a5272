// SPDX-License-Identifier: GPL-2.0-or-later
// The DOS text rules written the plain way over bytes in memory, to check the buffered reader
// against. Slow and obvious on purpose; only the fuzz targets use it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace velra::fuzzing {

class ReferenceDosText {
 public:
  explicit ReferenceDosText(std::string_view bytes)
      : data_(bytes.substr(0, std::min(bytes.find('\x1a'), bytes.size()))) {}

  bool at_end() const { return position_ >= data_.size(); }

  std::string read_line() {
    const std::size_t carriage_return = std::min(data_.find('\r', position_), data_.size());
    std::string line(
        data_.substr(position_, std::min<std::size_t>(carriage_return - position_, 255)));
    position_ = carriage_return;
    if (position_ < data_.size()) {
      ++position_;  // the CR
      if (position_ < data_.size() && data_[position_] == '\n') ++position_;
    }
    return line;
  }

 private:
  std::string_view data_;
  std::size_t position_ = 0;
};

}  // namespace velra::fuzzing
