// SPDX-License-Identifier: GPL-2.0-or-later
// The writer's commands for a pack's source folder: build it into the two pack files, and
// unpack a pack into one. Arguments are those after the command's name; output goes to the
// given streams so that tests can read it.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <span>
#include <string>
#include <string_view>

namespace velra::pack {

struct BuildSettings {
  bool warnings_are_errors = false;
  bool stale_text = true;
  bool colour = false;
  std::set<std::string, std::less<>> allowed_rules;  // --allow, for every file
};

// velra-pack build [--werror] [--allow RULE] [--color WHEN] SRC OUT: 0 when built and clean, 1 on
// errors (source or check), 2 when the arguments are wrong.
[[nodiscard]] int run_build(std::span<const std::string> args, std::ostream& out,
                            std::ostream& err);

// check on a source folder: built as build would, into a temporary folder, checked there and
// reported at the source's lines, then removed. 0 clean, 1 errors, 2 when nothing could be built.
[[nodiscard]] int check_source_folder(const std::filesystem::path& source_folder,
                                      const BuildSettings& settings, std::ostream& err);

// velra-pack unpack DIR SRC: 0 when unpacked, 1 when the pack cannot be read or held exactly,
// 2 when the arguments are wrong.
[[nodiscard]] int run_unpack(std::span<const std::string> args, std::ostream& out,
                             std::ostream& err);

}  // namespace velra::pack
