// SPDX-License-Identifier: GPL-2.0-or-later
// Why a step of velra-pack could not be done, worded for the writer: the failure of every step
// that gives back nothing else, as `std::optional<Failure>` (none when the step was done).
#pragma once

#include <string>

namespace velra::pack {

struct Failure {
  // One clause that names what failed, as the command prints it after its own name:
  // "velra01.dat: cannot be read", "--allow: \"x\" is no rule of check's".
  std::string cause;
};

}  // namespace velra::pack
