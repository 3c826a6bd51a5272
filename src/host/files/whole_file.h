// SPDX-License-Identifier: GPL-2.0-or-later
// Reading a whole file into memory, or saying exactly why it cannot be read whole: a read
// error, memory running out, a file that changes size while it is read. Never hands back a
// shorter text as if it were the file, so no reader blames the content for a failed read.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "host/files/file_failure.h"

namespace velra::files {

// Whether a symbolic link in the file's own place is followed or refused (a published copy
// must be of the file that is there, never of what a link points at).
enum class Links { follow, refuse };

// The calls a whole read makes that can fail: one read(2), and making room for the bytes
// (false when memory has run out). Tests give ones that fail or end early.
struct ReadCalls {
  [[nodiscard]] static std::ptrdiff_t system_read(int fd, void* buffer, std::size_t size);
  [[nodiscard]] static bool system_make_room(std::string& bytes, std::size_t size);

  std::ptrdiff_t (*read)(int fd, void* buffer, std::size_t size) = system_read;
  bool (*make_room)(std::string& bytes, std::size_t size) = system_make_room;
};

// Only a regular file is read: a folder, a FIFO or a device is refused, without waiting.
[[nodiscard]] std::optional<FileFailure> read_whole_file(const std::filesystem::path& path,
                                                         std::string& bytes,
                                                         Links links = Links::follow,
                                                         ReadCalls calls = {});

}  // namespace velra::files
