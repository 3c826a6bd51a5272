// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/files/file_failure.h"

#include <cctype>
#include <cstring>

namespace velra::files {

std::string errno_words(int error) {
  std::string words = std::strerror(error);
  // "No space left on device" reads "...: no space left on device" after a file name; a
  // name in capitals (an acronym such as "I/O") stays as it is.
  if (words.size() > 1 && std::isupper(static_cast<unsigned char>(words[0])) &&
      std::islower(static_cast<unsigned char>(words[1]))) {
    words[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(words[0])));
  }
  return words;
}

FileFailure failure_from_errno(const std::filesystem::path& path, int error) {
  return {path, errno_words(error), error};
}

}  // namespace velra::files
