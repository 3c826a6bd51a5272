// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/run_time_error.h"

#include <cerrno>

namespace velra {

// Maps the errno of a failed system call to a DOS error number, and separately words the message
// for such a number.
int dos_error_from_errno(int errno_value) {
  switch (errno_value) {
    case ENOENT:
      return dos_error::file_not_found;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return dos_error::path_not_found;
    case EMFILE:
    case ENFILE:
      return dos_error::too_many_open_files;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
      return dos_error::access_denied;
    // Errno 0 lands here too, so call this only after a failure.
    default:
      return dos_error::disk_read_error;
  }
}

// Adds the full stop but no line end: 203 and "obtaining memory" give "Runtime error 203 at
// obtaining memory."
std::string run_time_error_message(int number, std::string_view place) {
  std::string text = "Runtime error ";
  text += std::to_string(number);
  text += " at ";
  text += place;
  text += ".";
  return text;
}

}  // namespace velra
