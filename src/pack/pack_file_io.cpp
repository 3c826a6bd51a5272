// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/pack_file_io.h"

#include "host/files/whole_file.h"

namespace velra::pack {

// Reads a whole file through files::read_whole_file and passes on any failure as a Failure holding
// its message text.
std::optional<Failure> read_file_bytes(const std::filesystem::path& path, std::string& bytes) {
  if (const auto failure = files::read_whole_file(path, bytes)) return Failure{failure->message()};
  return std::nullopt;
}

}  // namespace velra::pack
