// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/files/staged_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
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

[[nodiscard]] std::optional<FileFailure> write_all(int fd, std::string_view bytes,
                                                   const fs::path& shown) {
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

// Ctrl-C, Ctrl-\\, a hangup, a kill or a closed pipe ends velra-pack at once; whatever is
// staged at that moment is removed first, so that an interrupted command leaves no private
// folder of half-written files behind. The handler sees the staged folders through these
// slots, filled while the signals are held, and uses only calls safe in a signal handler.
constexpr int cleanup_signals[] = {SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGPIPE};
constexpr int cleanup_slots = 2;
constexpr int made_folders_kept = 8;
constexpr std::size_t path_room = 4096;

struct CleanupSlot {
  volatile std::sig_atomic_t active = 0;
  char staged[path_room];
  int made_count = 0;  // folders begin made, the deepest first; removed only while empty
  char made[made_folders_kept][path_room];
};
CleanupSlot slots[cleanup_slots];

sigset_t held_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : cleanup_signals) sigaddset(&set, signal);
  return set;
}

// The cleanup signals held back for as long as this lives, so that a signal never meets a
// slot half filled, or a pack with one file replaced and the other not yet.
class SignalsHeld {
 public:
  SignalsHeld() {
    const sigset_t set = held_signals();
    ::sigprocmask(SIG_BLOCK, &set, &saved_);
  }
  ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &saved_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t saved_;
};

bool copy_path(char (&to)[path_room], const fs::path& from) {
  const std::string& text = from.native();
  if (text.size() >= path_room) return false;
  std::memcpy(to, text.c_str(), text.size() + 1);
  return true;
}

// Empties and removes a private folder with signal-safe calls only. Entries removed while
// the folder is listed may be skipped by the listing, so it is read again until none is left.
void remove_staged_folder(const char* folder) {
  const int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  alignas(dirent64) static char listing[8192];
  for (int pass = 0; pass < 8; ++pass) {
    bool removed = false;
    ::lseek(fd, 0, SEEK_SET);
    for (;;) {
      const ssize_t n = ::getdents64(fd, listing, sizeof listing);
      if (n <= 0) break;
      for (ssize_t at = 0; at < n;) {
        const auto* entry = reinterpret_cast<const dirent64*>(listing + at);
        const char* name = entry->d_name;
        const bool dots =
            name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
        if (!dots && ::unlinkat(fd, name, 0) == 0) removed = true;
        at += entry->d_reclen;
      }
    }
    if (!removed) break;
  }
  ::close(fd);
  ::rmdir(folder);
}

extern "C" void remove_staged_on_signal(int signal) {
  for (CleanupSlot& slot : slots) {
    if (!slot.active) continue;
    remove_staged_folder(slot.staged);
    for (int i = 0; i < slot.made_count; ++i) ::rmdir(slot.made[i]);
    slot.active = 0;
  }
  // The handler was installed to run once: the signal, pending until this returns, then ends
  // the program as it would have.
  ::raise(signal);
}

// Only where the program has left a signal to its default: a program with its own handler
// keeps it.
void install_cleanup_handlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  struct sigaction action {};
  action.sa_handler = remove_staged_on_signal;
  action.sa_mask = held_signals();
  action.sa_flags = SA_RESETHAND;
  for (const int signal : cleanup_signals) {
    struct sigaction old {};
    if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) {
      ::sigaction(signal, &action, nullptr);
    }
  }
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
  install_cleanup_handlers();
  const SignalsHeld held;
  if (::mkdtemp(pattern.data()) == nullptr) return failure_from_errno(folder_, errno);
  staged_ = pattern;
  for (int i = 0; i < cleanup_slots; ++i) {
    CleanupSlot& slot = slots[i];
    if (slot.active || !copy_path(slot.staged, staged_)) continue;
    slot.made_count = 0;
    for (const fs::path& made : made_folders_) {
      if (slot.made_count < made_folders_kept && copy_path(slot.made[slot.made_count], made)) {
        ++slot.made_count;
      }
    }
    slot.active = 1;
    cleanup_slot_ = i;
    break;
  }
  return std::nullopt;
}

std::optional<FileFailure> StagedFiles::add(const std::string& name, std::string_view bytes) {
  // Every caller vets its names first (a name from a pack or a folder is refused earlier).
  assert(!name.empty() && name.find('/') == std::string::npos && "a plain name, no folder");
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
  const SignalsHeld held;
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
    // A file replaced keeps the permissions it was given (a pack made read-only by its
    // writer stays so).
    if (S_ISREG(status.st_mode)) ::chmod(staged.c_str(), status.st_mode & 07777);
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
  const SignalsHeld held;
  if (cleanup_slot_ >= 0) {
    slots[cleanup_slot_].active = 0;
    cleanup_slot_ = -1;
  }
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
