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

std::optional<std::string> write_replacing(const fs::path& path, const std::string& bytes) {
  fs::path temporary = path;
  temporary += ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    if (!out) {
      std::error_code ignored;
      fs::remove(temporary, ignored);
      return "cannot write " + path.string();
    }
  }
  std::error_code failed;
  fs::rename(temporary, path, failed);
  if (failed) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return "cannot write " + path.string() + ": " + failed.message();
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> write_pack_files(const PackFiles& files, const fs::path& folder) {
  std::error_code failed;
  fs::create_directories(folder, failed);
  if (failed) return "cannot make " + folder.string() + ": " + failed.message();
  if (auto error = write_replacing(folder / index_file_name, files.index)) return error;
  return write_replacing(folder / data_file_name, files.data);
}

}  // namespace velra::pack
