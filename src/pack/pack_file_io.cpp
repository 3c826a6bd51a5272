// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/pack_file_io.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace velra::pack {
namespace fs = std::filesystem;

std::optional<std::string> read_file_bytes(const fs::path& path, std::string& bytes) {
  std::error_code failed;
  if (fs::is_directory(path, failed)) return path.string() + ": is a folder, not a file";
  std::ifstream in(path, std::ios::binary);
  if (!in) return path.string() + ": " + std::strerror(errno);
  std::ostringstream whole;
  whole << in.rdbuf();
  if (in.bad()) return path.string() + ": cannot be read";
  bytes = std::move(whole).str();
  return std::nullopt;
}

namespace {

fs::path temporary_for(const fs::path& path) {
  fs::path temporary = path;
  temporary += ".new";
  return temporary;
}

std::optional<std::string> write_temporary(const fs::path& path, const std::string& bytes) {
  std::ofstream out(temporary_for(path), std::ios::binary | std::ios::trunc);
  out << bytes;
  out.close();
  if (!out) return "cannot write " + path.string();
  return std::nullopt;
}

}  // namespace

std::optional<std::string> write_pack_files(const PackFiles& files, const fs::path& folder) {
  std::error_code failed;
  fs::create_directories(folder, failed);
  if (failed) return "cannot make " + folder.string() + ": " + failed.message();
  const fs::path index = folder / index_file_name;
  const fs::path data = folder / data_file_name;
  // Both files are written in full before either replaces the old one, so a full disk or a
  // read-only file leaves the old pack whole rather than a new index over an old data file.
  const auto discard = [&] {
    std::error_code ignored;
    fs::remove(temporary_for(index), ignored);
    fs::remove(temporary_for(data), ignored);
  };
  std::optional<std::string> error = write_temporary(index, files.index);
  if (!error) error = write_temporary(data, files.data);
  if (!error) {
    fs::rename(temporary_for(data), data, failed);
    if (!failed) fs::rename(temporary_for(index), index, failed);
    if (failed) error = "cannot write " + folder.string() + ": " + failed.message();
  }
  if (error) discard();
  return error;
}

}  // namespace velra::pack
