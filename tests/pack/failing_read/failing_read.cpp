// SPDX-License-Identifier: GPL-2.0-or-later
// Preloaded into the real velra-pack, a disk that fails part way through one file: every
// read(2) of a file whose path ends in $VELRA_FAIL_READ_FILE fails with EIO once
// $VELRA_FAIL_READ_AFTER bytes of it have been read, as a bad sector would.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using ReadFunction = ssize_t (*)(int, void*, size_t);

bool is_failing_file(int fd) {
  const char* suffix = std::getenv("VELRA_FAIL_READ_FILE");
  if (suffix == nullptr || *suffix == '\0') return false;
  char path[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t length = ::readlink(link.c_str(), path, sizeof path - 1);
  if (length <= 0) return false;
  const std::size_t n = std::strlen(suffix);
  return static_cast<std::size_t>(length) >= n &&
         std::memcmp(path + length - static_cast<ssize_t>(n), suffix, n) == 0;
}

}  // namespace

extern "C" ssize_t read(int fd, void* buffer, size_t size) {
  static const auto next = reinterpret_cast<ReadFunction>(::dlsym(RTLD_NEXT, "read"));
  if (is_failing_file(fd)) {
    const char* after = std::getenv("VELRA_FAIL_READ_AFTER");
    const off_t good = after != nullptr ? static_cast<off_t>(std::atoll(after)) : 0;
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    if (at >= good) {
      errno = EIO;
      return -1;
    }
    if (static_cast<off_t>(size) > good - at) size = static_cast<size_t>(good - at);
  }
  return next(fd, buffer, size);
}
