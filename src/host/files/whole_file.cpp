// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/files/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <stdexcept>

namespace velra::files {

namespace {

// Reads a regular file in full into a string, or returns a failure that names the path and the
// reason. The opened descriptor goes to an OpenFile, which closes it on every way out, and fstat
// then checks that same descriptor rather than the path. The size it reports sets the first
// buffer, but the read loop runs on to end of file, so a file that shrinks or grows meanwhile is
// noticed. Reads and buffer growth go through ReadCalls, whose defaults are defined here.
class OpenFile {
 public:
  explicit OpenFile(int fd) : fd_(fd) {}
  ~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

FileFailure out_of_memory(const std::filesystem::path& path, std::size_t size) {
  return {path, "out of memory (reading " + std::to_string(size) + " bytes)", ENOMEM};
}

}  // namespace

std::ptrdiff_t ReadCalls::system_read(int fd, void* buffer, std::size_t size) {
  return ::read(fd, buffer, size);
}

// A size above the string's max_size throws length_error before any allocation is tried, so it is
// caught beside bad_alloc and gives the same false.
bool ReadCalls::system_make_room(std::string& bytes, std::size_t size) {
  try {
    bytes.resize(size);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
}

std::optional<FileFailure> read_whole_file(const std::filesystem::path& path, std::string& bytes,
                                           Links links, ReadCalls calls) {
  // Without waiting, so that a FIFO in a file's place cannot block the open.
  int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  if (links == Links::refuse) flags |= O_NOFOLLOW;
  int fd = -1;
  do {
    fd = ::open(path.c_str(), flags);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    // ELOOP also comes from too many links among the folders above, so lstat confirms that the
    // last name is itself a link before the message says so.
    if (errno == ELOOP && links == Links::refuse) {
      struct stat status {};
      if (::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
        return FileFailure{path, "is a symbolic link, not a regular file", ELOOP};
      }
    }
    return failure_from_errno(path, errno);
  }
  const OpenFile file(fd);
  struct stat status {};
  if (::fstat(fd, &status) != 0) return failure_from_errno(path, errno);
  if (S_ISDIR(status.st_mode)) return FileFailure{path, "is a folder, not a file", EISDIR};
  if (!S_ISREG(status.st_mode)) return FileFailure{path, "is not a regular file", EINVAL};
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);

  const auto expected = static_cast<std::size_t>(status.st_size);
  std::string whole;
  if (!calls.make_room(whole, expected)) return out_of_memory(path, expected);
  std::size_t got = 0;
  for (;;) {
    // Past the size it had, a file that still grows is read on a piece at a time.
    char probe[4096];
    // A 10-byte file fills whole, then a read into probe returns 0 and ends the loop. Had 3 bytes
    // been appended meanwhile, probe would receive them, whole would grow to 13, and the next read
    // would use probe again.
    const bool within = got < whole.size();
    const std::ptrdiff_t n = within ? calls.read(fd, whole.data() + got, whole.size() - got)
                                    : calls.read(fd, probe, sizeof probe);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return failure_from_errno(path, errno);
    if (n == 0) break;
    if (!within) {
      if (!calls.make_room(whole, got + static_cast<std::size_t>(n))) {
        return out_of_memory(path, got + static_cast<std::size_t>(n));
      }
      std::copy_n(probe, n, whole.data() + got);
    }
    got += static_cast<std::size_t>(n);
  }
  // A file that ends before the size it had when opened was cut while being read: what was
  // read is not the file.
  if (got < expected) {
    return FileFailure{path,
                       "ended after " + std::to_string(got) + " of its " +
                           std::to_string(expected) + " bytes (it changed while being read)",
                       EIO};
  }
  whole.resize(got);
  // The caller's string is first touched here, so every failure above leaves it as it was.
  bytes = std::move(whole);
  return std::nullopt;
}

}  // namespace velra::files
