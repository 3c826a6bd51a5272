// SPDX-License-Identifier: GPL-2.0-or-later
// Reading and writing a pack's two files in a folder. Writing goes through a temporary file
// and a rename, so a failed build never leaves half a pack behind.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "pack/pack_files.h"

namespace velra::pack {

// The whole file, or a message saying why it cannot be read.
std::optional<std::string> read_file_bytes(const std::filesystem::path& path, std::string& bytes);

// Writes both files into `folder`, making it if needed; a message on failure.
std::optional<std::string> write_pack_files(const PackFiles& files,
                                            const std::filesystem::path& folder);

}  // namespace velra::pack
