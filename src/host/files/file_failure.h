// SPDX-License-Identifier: GPL-2.0-or-later
// Why a file could not be read or written, and which file: the one failure type of the host's
// file calls, worded for a writer ("no space left on device"), never a bare errno.
#pragma once

#include <filesystem>
#include <string>

namespace velra::files {

struct FileFailure {
  std::filesystem::path path;  // the file the writer named, never a temporary one
  std::string what;            // lower case, no full stop: "no space left on device"
  int error = 0;               // the errno value behind it, 0 when none

  std::string message() const { return path.string() + ": " + what; }
};

// The system's words for an errno value, in lower case as the rest of a message is.
std::string errno_words(int error);

[[nodiscard]] FileFailure failure_from_errno(const std::filesystem::path& path, int error);

}  // namespace velra::files
