// SPDX-License-Identifier: GPL-2.0-or-later
// Where the sample pack that comes with velra is, for the help and for the hint after a start
// with no pack.
#pragma once

#include <string>

namespace velra::programs {

// The installed sample pack beside the running program (bin/../share/velra/pack under any
// prefix, so a package installed elsewhere than the build was configured for says the truth);
// for a program run from its build folder in the source tree, the tree's pack; else the
// folder the build installs it in.
std::string sample_pack_folder();

}  // namespace velra::programs
