// SPDX-License-Identifier: GPL-2.0-or-later
// Reading a pack's or a source folder's files whole: a failed or short read is reported as
// what it is (a read error, memory running out), never taken for the file's content.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "pack/failure.h"

namespace velra::pack {

// The whole file, or a message saying why it cannot be read ("PATH: out of memory ...").
[[nodiscard]] std::optional<Failure> read_file_bytes(const std::filesystem::path& path,
                                                     std::string& bytes);

}  // namespace velra::pack
