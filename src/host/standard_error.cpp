// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/standard_error.h"

#include <unistd.h>

namespace velra {

bool standard_error_is_terminal() {
  return ::isatty(STDERR_FILENO) == 1;
}

}  // namespace velra
