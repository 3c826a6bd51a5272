// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/pack_commands.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/version.h"
#include "pack/command_arguments.h"
#include "pack/exit_codes.h"
#include "pack/import_command.h"
#include "pack/pack_check.h"
#include "pack/render_command.h"
#include "pack/source_commands.h"
#include "pack/web_command.h"

namespace velra::pack {

namespace {

// build and unpack take their arguments as strings.
template <int (*run)(std::span<const std::string>, std::ostream&, std::ostream&)>
int with_strings(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  // These copies own the text while run works on them; they are gone once it returns, so nothing
  // in run may keep a view of them.
  const std::vector<std::string> strings(args.begin(), args.end());
  return run(strings, out, err);
}

// Since the wrapped function is a template argument, with_strings<run_build> is an ordinary
// function and fits the plain pointer in PackCommand::run.
const PackCommand build_command = {
    "build",
    "[--werror] [--allow RULE] [--color=WHEN] SRC OUT",
    "build a pack's two files from a source folder of UTF-8 articles",
    "Reads the source folder SRC (an \"order\" file and one NAME.txt per article) and writes\n"
    "OUT/velra01.ndx and OUT/velra01.dat in code page 437 with CR LF line ends. A character\n"
    "without a code page 437 form, or one velra would not draw as typed (a bullet, an arrow\n"
    "to the right, a tab: their bytes are structure to velra), is an error with its file,\n"
    "line and column, and a look-alike that shows. The same\n"
    "source always gives the same bytes. The built pack is then checked as by check, and\n"
    "what check finds in the data file is shown at the source file's line. Both files are\n"
    "replaced together and only by a pack that checks without errors: after any error OUT\n"
    "is left as it was, so make never takes a failed pack for a built one.\n"
    "\n"
    "Options, as for check: --werror, --allow RULE, --color=WHEN, --no-stale-text. A header\n"
    "line \"allow: RULE\" allows a rule in one article, and a note \"\u27eaallow: RULE\u27eb\" at "
    "the\n"
    "end of a line in that line; build strips the note.\n"
    "\n"
    "Exit codes: 0 built and no errors, 1 errors in the source or found by the check, or\n"
    "the files cannot be written (nothing written in each case), 2 usage.\n",
    with_strings<run_build>,
};

const PackCommand unpack_command = {
    "unpack",
    "DIR SRC",
    "turn the pack in DIR into a source folder SRC that build makes back byte for byte",
    "Reads DIR/velra01.ndx and DIR/velra01.dat and writes the source folder SRC, which must\n"
    "not exist or be empty: the order file and one UTF-8 NAME.txt per article.\n"
    "\n"
    "Exit codes: 0 unpacked, 1 the pack cannot be read or held exactly, 2 usage.\n",
    with_strings<run_unpack>,
};

// One line per command, in the order the overall help lists them.
constexpr std::array<const PackCommand*, 6> commands = {
    &check_command, &build_command, &unpack_command, &import_command, &render_command, &web_command,
};

// Goes through the table twice, first for the longest name and then to print, so a new command
// lines up without any change here.
void write_overall_help(std::ostream& out) {
  out << "Usage: velra-pack COMMAND [OPTIONS] [ARGUMENTS]\n"
         "The writer's tool for velra packs (velra01.ndx and velra01.dat): it reads, draws and\n"
         "checks a pack with the same code as velra.\n\n"
         "Commands:\n";
  std::size_t width = 0;
  for (const PackCommand* command : commands) width = std::max(width, command->name.size());
  for (const PackCommand* command : commands) {
    // With a longest name of 6 letters, "check" is followed by 6 - 5 + 2 = 3 spaces. The unsigned
    // subtraction cannot wrap, because width is the maximum over the same table.
    out << "  " << command->name << std::string(width - command->name.size() + 2, ' ')
        << command->summary << '\n';
  }
  out << "\nOptions:\n"
         "  --help     show this help, or a command's with 'velra-pack COMMAND --help'\n"
         "  --version  show the version\n\n"
         "Exit codes: 0 clean, 1 problems found, 2 the pack cannot be read or the command line\n"
         "is wrong.\n";
}

void write_command_help(std::ostream& out, const PackCommand& command) {
  out << "Usage: velra-pack " << command.name << ' ' << command.synopsis << '\n'
      << command.summary << "\n\n"
      << command.help;
}

// Matches the whole name and its case exactly, with no abbreviations. The table holds pointers, so
// the iterator is dereferenced once to give the command, and null means no match.
const PackCommand* find_command(std::string_view name) {
  const auto found =
      std::find_if(commands.begin(), commands.end(),
                   [&](const PackCommand* command) { return command->name == name; });
  return found == commands.end() ? nullptr : *found;
}

// Returns the exit code as well as writing the message, so a caller can report and leave in one
// statement. Usage errors go to err, while help that was asked for goes to out.
int usage_error(std::ostream& err, std::string_view message) {
  err << "velra-pack: " << message << "\nTry 'velra-pack --help'.\n";
  return exit_cannot_run;
}

}  // namespace

// The span stays valid for the whole run, as the table has static storage.
std::span<const PackCommand* const> pack_commands() {
  return commands;
}

// Tries the words that are not commands first, then the table. Results are returned as exit codes;
// exceptions from a command pass through to the caller.
int run_velra_pack(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  // Must come first: front() on an empty span is undefined.
  if (args.empty()) return usage_error(err, "no command given");
  const std::string_view first = args.front();
  if (first == "--help" || first == "-h") {
    write_overall_help(out);
    return exit_clean;
  }
  if (first == "--version") {
    out << "velra-pack " << project_version << '\n';
    return exit_clean;
  }
  // Handled before the table lookup, so "help" needs no entry there. "help check" prints the same
  // text as "check --help", and words after the command name are ignored.
  if (first == "help") {
    if (args.size() == 1) {
      write_overall_help(out);
      return exit_clean;
    }
    const PackCommand* command = find_command(args[1]);
    if (command == nullptr) return usage_error(err, "no command '" + std::string(args[1]) + "'");
    write_command_help(out, *command);
    return exit_clean;
  }
  // The known options have returned by now, so anything still starting with a dash is unknown and
  // is not reported as a missing command.
  if (first.starts_with("-"))
    return usage_error(err, "unknown option '" + std::string(first) + "'");
  const PackCommand* command = find_command(first);
  if (command == nullptr) return usage_error(err, "no command '" + std::string(first) + "'");
  // Empty when the command stands alone, as in "velra-pack check", which then checks the current
  // folder.
  const std::span<const std::string_view> rest = args.subspan(1);
  // Answered here for every command, so a request for help never starts the command's work.
  if (asks_for_help(rest)) {
    write_command_help(out, *command);
    return exit_clean;
  }
  return command->run(rest, out, err);
}

}  // namespace velra::pack
