// SPDX-License-Identifier: GPL-2.0-or-later
#include "programs/pack_folder.h"

#include <system_error>

#include "app/index_file.h"
#include "viewer/article_loader.h"

namespace velra::programs {
namespace {

namespace fs = std::filesystem;

bool is_there(const fs::path& path) {
  std::error_code error;
  return fs::exists(path, error);
}

std::string quoted(std::string_view text) {
  return "'" + std::string(text) + "'";
}

}  // namespace

PackFolder find_pack_folder(std::string_view named) {
  const fs::path path(named);
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (status.type() == fs::file_type::not_found) {
    return {{}, quoted(named) + ": no such folder or file"};
  }
  // Not to be looked into, such as a folder on the way without the right to pass it.
  if (error) return {{}, quoted(named) + ": " + error.message()};
  if (fs::is_directory(status)) {
    for (const char* name : {index_file_name, data_file_name}) {
      if (!is_there(path / name)) {
        return {{}, "no pack in " + quoted(named) + ": it has no " + name};
      }
    }
    return {path, {}};
  }
  // A file: the pack's index or data file, whose partner must lie beside it.
  const std::string file_name = path.filename().string();
  const char* partner = file_name == index_file_name  ? data_file_name
                        : file_name == data_file_name ? index_file_name
                                                      : nullptr;
  if (partner == nullptr) {
    return {{},
            quoted(named) + " is not a pack: a pack is its folder, or its " + index_file_name +
                " or " + data_file_name};
  }
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  if (!is_there(folder / partner)) {
    return {{}, "no pack at " + quoted(named) + ": there is no " + partner + " beside it"};
  }
  return {folder, {}};
}

bool no_index_here() {
  return !is_there(index_file_name);
}

}  // namespace velra::programs
