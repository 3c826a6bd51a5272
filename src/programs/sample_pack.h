// SPDX-License-Identifier: GPL-2.0-or-later
// Where the sample pack that comes with velra is, for the help and for the hint after a start
// with no pack.
#pragma once

#include <string>

namespace velra::programs {

// The installed sample pack beside the running program (bin/../share/velra/pack under any
// prefix, so a package installed elsewhere than the build was configured for says the truth),
// else the folder the build installs it in.
std::string installed_sample_pack();

}  // namespace velra::programs
