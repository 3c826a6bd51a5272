// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/files/staged_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace velra::files {

namespace fs = std::filesystem;

namespace {

// What one file's replacement did, so that it can be undone.
struct Replaced {
  std::string name;
  enum class How { created, exchanged, moved_aside } how;
};

bool exists_no_follow(const fs::path& path, struct stat& status, int& error) {
  if (::lstat(path.c_str(), &status) == 0) return true;
  error = errno;
  return false;
}

std::optional<FileFailure> write_all(int fd, std::string_view bytes, const fs::path& shown) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return failure_from_errno(shown, errno);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  // On some file systems a full disk shows only when the data reaches it.
  if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
    return failure_from_errno(shown, errno);
  return std::nullopt;
}

}  // namespace

int StagedFiles::system_rename(const char* from, const char* to, bool exchange) {
  return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, exchange ? RENAME_EXCHANGE : 0);
}

StagedFiles::~StagedFiles() {
  discard();
}

std::optional<FileFailure> StagedFiles::begin(const fs::path& folder, Missing missing_folder) {
  folder_ = folder.empty() ? fs::path(".") : folder;
  struct stat status {};
  int error = 0;
  if (missing_folder == Missing::refuse && ::stat(folder_.c_str(), &status) != 0) {
    return failure_from_errno(folder_, errno);
  }
  for (fs::path missing = folder_;
       !missing.empty() && !exists_no_follow(missing, status, error) && error == ENOENT;
       missing = missing.parent_path()) {
    made_folders_.push_back(missing);
    if (missing == missing.parent_path()) break;
  }
  std::error_code failed;
  if (fs::exists(folder_, failed) && !fs::is_directory(folder_, failed)) {
    return FileFailure{folder_, "is not a folder", ENOTDIR};
  }
  fs::create_directories(folder_, failed);
  if (failed) return failure_from_errno(folder_, failed.value());
  std::string pattern = (folder_ / ".velra-pack-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return failure_from_errno(folder_, errno);
  staged_ = pattern;
  return std::nullopt;
}

std::optional<FileFailure> StagedFiles::add(const std::string& name, std::string_view bytes) {
  const fs::path shown = folder_ / name;
  const fs::path staged = staged_ / name;
  // Fresh and exclusive: the private folder is new, and even so nothing already at the name,
  // a link least of all, is opened.
  const int fd = ::open(staged.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return failure_from_errno(shown, errno);
  names_.push_back(name);
  std::optional<FileFailure> failure = write_all(fd, bytes, shown);
  if (::close(fd) != 0 && !failure && errno != EINTR) failure = failure_from_errno(shown, errno);
  // What cannot be written whole is removed at once, giving its room back.
  if (failure) {
    ::unlink(staged.c_str());
    names_.pop_back();
  }
  return failure;
}

std::optional<FileFailure> StagedFiles::commit() {
  // Nothing is replaced unless every file can be: a folder in a file's place cannot.
  for (const std::string& name : names_) {
    struct stat status {};
    int error = 0;
    const fs::path target = folder_ / name;
    if (exists_no_follow(target, status, error)) {
      if (S_ISDIR(status.st_mode)) {
        return FileFailure{target, "is a folder, so it cannot be replaced by the new file", EISDIR};
      }
    } else if (error != ENOENT) {
      return failure_from_errno(target, error);
    }
  }

  std::vector<Replaced> done;
  std::optional<FileFailure> failure;
  for (const std::string& name : names_) {
    const fs::path target = folder_ / name;
    const fs::path staged = staged_ / name;
    const fs::path aside = staged_ / (name + ".old");
    struct stat status {};
    int error = 0;
    if (!exists_no_follow(target, status, error)) {
      if (rename_(staged.c_str(), target.c_str(), false) != 0) {
        failure = failure_from_errno(target, errno);
        break;
      }
      done.push_back({name, Replaced::How::created});
      continue;
    }
    // A swap keeps the old file whole at the private name until the end, and the target
    // name never stands empty.
    if (rename_(staged.c_str(), target.c_str(), true) == 0) {
      done.push_back({name, Replaced::How::exchanged});
      continue;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
      failure = failure_from_errno(target, errno);
      break;
    }
    // A file system that cannot swap: the old file is moved aside first.
    if (rename_(target.c_str(), aside.c_str(), false) != 0) {
      failure = failure_from_errno(target, errno);
      break;
    }
    if (rename_(staged.c_str(), target.c_str(), false) != 0) {
      failure = failure_from_errno(target, errno);
      rename_(aside.c_str(), target.c_str(), false);
      break;
    }
    done.push_back({name, Replaced::How::moved_aside});
  }
  if (!failure) {
    committed_ = true;
    discard();
    return std::nullopt;
  }

  // Back to how the folder was, the last replacement first.
  std::vector<std::string> not_restored;
  for (auto it = done.rbegin(); it != done.rend(); ++it) {
    const fs::path target = folder_ / it->name;
    const fs::path staged = staged_ / it->name;
    bool restored = true;
    switch (it->how) {
      case Replaced::How::created:
        restored = ::unlink(target.c_str()) == 0;
        break;
      case Replaced::How::exchanged:
        restored = rename_(staged.c_str(), target.c_str(), true) == 0;
        break;
      case Replaced::How::moved_aside:
        restored = rename_((staged_ / (it->name + ".old")).c_str(), target.c_str(), false) == 0;
        break;
    }
    if (!restored) not_restored.push_back(target.string());
  }
  for (const std::string& target : not_restored) {
    failure->what += "; " + target + " could not be put back as it was";
  }
  return failure;
}

void StagedFiles::discard() {
  if (!staged_.empty()) {
    // The private folder holds only files written here, or the old files replaced.
    if (DIR* listing = ::opendir(staged_.c_str())) {
      std::vector<fs::path> entries;
      while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") entries.push_back(staged_ / name);
      }
      ::closedir(listing);
      for (const fs::path& entry : entries) ::unlink(entry.c_str());
    }
    ::rmdir(staged_.c_str());
    staged_.clear();
  }
  if (!committed_) {
    // Only the folders this made, and only while empty.
    for (const fs::path& made : made_folders_) ::rmdir(made.c_str());
  }
  made_folders_.clear();
  names_.clear();
}

std::optional<FileFailure> write_file(const fs::path& path, std::string_view bytes) {
  StagedFiles staged;
  if (auto failure = staged.begin(path.parent_path(), StagedFiles::Missing::refuse)) {
    return failure;
  }
  if (auto failure = staged.add(path.filename().string(), bytes)) return failure;
  return staged.commit();
}

}  // namespace velra::files
