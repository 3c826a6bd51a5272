// SPDX-License-Identifier: GPL-2.0-or-later
#include "programs/reader_start.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/version.h"
#include "programs/command_line.h"
#include "programs/pack_folder.h"
#include "programs/sample_pack.h"

namespace velra::programs {
namespace {

// Takes the message without program name or newline and adds both. The exit code it sets is what
// makes main stop before any front end starts.
ReaderStart refuse(const Reader& reader, const std::string& line) {
  std::fprintf(stderr, "%s: %s\n", reader.name, line.c_str());
  return {exit_usage, {}};
}

}  // namespace

// Help, version and errors come back with an exit code set; a result without one means go on and
// start the program.
ReaderStart start_reader(const Reader& reader, std::span<const std::string_view> arguments) {
  const CommandLine line = parse_command_line(arguments);
  switch (line.action) {
    case CommandLine::Action::help:
      std::fputs(reader.help(sample_pack_folder()).c_str(), stdout);
      return {0, {}};
    case CommandLine::Action::version:
      std::printf("%s %s\n", reader.name, project_version);
      return {0, {}};
    case CommandLine::Action::usage_error:
      return refuse(reader,
                    line.error + "; usage: " + reader.name + " [--help] [--version] [PACK]");
    case CommandLine::Action::run:
      break;
  }
  if (!line.pack) {
    // The program itself reports the missing index, as it always has; the note comes after.
    if (!no_index_here()) return {};
    // No exit code is set, so the program still starts; the note is handed back, not printed here.
    return {{},
            std::string(reader.name) + ": no pack in this folder: run " + reader.name +
                " in a pack's folder or name one, such as the sample pack: " + reader.name + " " +
                sample_pack_folder()};
  }
  const PackFolder pack = find_pack_folder(*line.pack);
  if (!pack.error.empty()) return refuse(reader, pack.error);
  std::error_code error;
  // Changes the folder for the whole process, so relative paths used later start from the pack.
  // The lookup checked only that the files exist, so entering can still fail, for want of
  // permission for instance; the error_code form turns that into a refusal, not an exception.
  std::filesystem::current_path(pack.folder, error);
  if (error)
    return refuse(reader, "cannot enter '" + pack.folder.string() + "': " + error.message());
  return {};
}

ReaderStart start_reader(const Reader& reader, int argc, char** argv) {
  std::vector<std::string_view> arguments;
  // Starts at 1 to skip the program's name. The views point into argv, which outlives the call.
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return start_reader(reader, arguments);
}

}  // namespace velra::programs
