// SPDX-License-Identifier: GPL-2.0-or-later
// What a folder holds, to compare before and after a command that must leave it as it was:
// every entry's name and kind, a file's bytes and modification time, a link's target.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>

namespace velra::testing {

struct EntryState {
  std::filesystem::file_type type = std::filesystem::file_type::none;
  std::string bytes;  // a file's bytes, a link's target
  std::filesystem::file_time_type time{};
  bool operator==(const EntryState&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const EntryState& entry) {
  return out << "{type " << static_cast<int>(entry.type) << ", \"" << entry.bytes.substr(0, 40)
             << "\", time " << entry.time.time_since_epoch().count() << "}";
}

inline std::string file_bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline EntryState entry_state(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  EntryState state;
  state.type = fs::symlink_status(path, error).type();
  if (state.type == fs::file_type::symlink) {
    state.bytes = fs::read_symlink(path, error).string();
  } else if (state.type == fs::file_type::regular) {
    state.bytes = file_bytes(path);
    state.time = fs::last_write_time(path, error);
  }
  return state;
}

// The entries of `folder` and of the folders in it (links not followed), by relative name.
inline std::map<std::string, EntryState> folder_snapshot(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::map<std::string, EntryState> entries;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(folder, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    entries[fs::relative(it->path(), folder).string()] = entry_state(it->path());
  }
  return entries;
}

// A file with known bytes and a modification time well in the past, so that any rewrite,
// even of the same bytes, shows.
inline void write_old_file(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
  std::filesystem::last_write_time(
      file, std::filesystem::file_time_type::clock::now() - std::chrono::hours(48));
}

}  // namespace velra::testing
