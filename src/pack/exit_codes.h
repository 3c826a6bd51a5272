// SPDX-License-Identifier: GPL-2.0-or-later
// What velra-pack's exit code tells a script: clean, problems found, or nothing could be done.
#pragma once

namespace velra::pack {

inline constexpr int exit_clean = 0;
inline constexpr int exit_errors = 1;
// The pack or a source cannot be read, or the command line is wrong.
inline constexpr int exit_cannot_run = 2;

}  // namespace velra::pack
