// SPDX-License-Identifier: GPL-2.0-or-later
// velra-pack's command line: the table of subcommands, the overall help and version, and
// the dispatch. Writes only to the streams it is given, so tests run it in-process.
#pragma once

#include <ostream>
#include <span>
#include <string_view>

#include "pack/pack_command.h"

namespace velra::pack {

std::span<const PackCommand* const> pack_commands();

// `args` excludes the program name; returns the exit code.
[[nodiscard]] int run_velra_pack(std::span<const std::string_view> args, std::ostream& out,
                                 std::ostream& err);

}  // namespace velra::pack
