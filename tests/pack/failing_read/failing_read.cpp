// SPDX-License-Identifier: GPL-2.0-or-later
// Preloaded into the real velra-pack, a disk that fails part way through one file: every
// read(2) of a file whose path ends in $VELRA_FAIL_READ_FILE fails with EIO once
// $VELRA_FAIL_READ_AFTER bytes of it have been read, as a bad sector would. And a moment to
// interrupt it at: the first read of a file whose path holds $VELRA_STALL_READ_FILE makes
// the file $VELRA_STALL_READ_MARK and waits there for a signal.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using ReadFunction = ssize_t (*)(int, void*, size_t);

std::string path_of(int fd) {
  char path[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t length = ::readlink(link.c_str(), path, sizeof path - 1);
  return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

bool is_failing_file(const std::string& path) {
  const char* suffix = std::getenv("VELRA_FAIL_READ_FILE");
  return suffix != nullptr && *suffix != '\0' && path.ends_with(suffix);
}

void stall_if_asked(const std::string& path) {
  const char* part = std::getenv("VELRA_STALL_READ_FILE");
  const char* mark = std::getenv("VELRA_STALL_READ_MARK");
  if (part == nullptr || *part == '\0' || mark == nullptr || path.find(part) == std::string::npos) {
    return;
  }
  if (std::FILE* made = std::fopen(mark, "w")) std::fclose(made);
  for (;;) ::pause();
}

}  // namespace

extern "C" ssize_t read(int fd, void* buffer, size_t size) {
  static const auto next = reinterpret_cast<ReadFunction>(::dlsym(RTLD_NEXT, "read"));
  const std::string path = path_of(fd);
  stall_if_asked(path);
  if (is_failing_file(path)) {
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
