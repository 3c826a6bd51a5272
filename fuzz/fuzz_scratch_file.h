// SPDX-License-Identifier: GPL-2.0-or-later
// A scratch file that fuzz inputs are written to, so readers that open a path see them.
// Owns one file in the temp folder per process; never touches anything else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

namespace velra::fuzzing {

class ScratchFolder {
 public:
  ScratchFolder() {
    std::random_device entropy;
    path_ = std::filesystem::temp_directory_path() /
            ("velra-fuzz-" + std::to_string(entropy()) + std::to_string(entropy()));
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::string folder() const { return path_.string(); }

  // Writes `prefix` then the bytes into `name`, replacing what was there.
  std::string write(const char* name, std::string_view prefix, const std::uint8_t* data,
                    std::size_t size) const {
    const std::string full = (path_ / name).string();
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(prefix.data(), static_cast<std::streamsize>(prefix.size()));
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return full;
  }

 private:
  std::filesystem::path path_;
};

// A run of short CR LF lines of `size` bytes, ending just where the caller wants the fuzz
// input to begin: that puts the input across the reader's buffer boundary.
inline std::string filler_lines(std::size_t size) {
  std::string filler(size, 'a');
  for (std::size_t i = 60; i + 1 < size; i += 62) {
    filler[i] = '\r';
    filler[i + 1] = '\n';
  }
  return filler;
}

}  // namespace velra::fuzzing
