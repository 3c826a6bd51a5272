// SPDX-License-Identifier: GPL-2.0-or-later
// The command line of velra and velra-window, acted on before the program starts: the help,
// the version, usage errors, and the pack named, whose folder becomes the current one.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velra::programs {

// A usage error, and a pack named where there is none: nothing was started.
inline constexpr int exit_usage = 2;

struct Reader {
  const char* name;  // velra, velra-window
  // The whole --help text, given where the sample pack is.
  std::string (*help)(std::string_view sample_pack);
};

struct ReaderStart {
  std::optional<int> exit_code;  // set: the run ends here, with this
  // Set when no pack was named and the current folder has no index: the line that follows
  // the program's run-time error on stderr, saying what to do.
  std::string no_pack_note;
};

// `arguments` without the program's name. Prints the help or version on stdout, an error as
// one line on stderr; on a pack named, changes into its folder, so the program reads its
// files by their own names there as it does in the current folder.
[[nodiscard]] ReaderStart start_reader(const Reader& reader,
                                       std::span<const std::string_view> arguments);

// The same from main's arguments.
[[nodiscard]] ReaderStart start_reader(const Reader& reader, int argc, char** argv);

}  // namespace velra::programs
