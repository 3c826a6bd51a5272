// SPDX-License-Identifier: GPL-2.0-or-later
// The real velra and velra-window, started with each kind of command line: what they print on
// standard output and standard error, their exit status, and for velra on a pseudo-terminal the
// pack it then shows. The window's runs that get past the command line stop at the display,
// which the test takes away; velra-window's e2e test shows a named pack in a window.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <optional>
#include <string>
#include <vector>

#include "core/version.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace velra::programs {
namespace {

using testing::ProgramRun;
using testing::ProgramSetup;
using testing::TempDir;

// A pack of one article whose title no other pack has, in `folder`.
void write_pack(const TempDir& dir, const std::string& folder) {
  std::filesystem::create_directories(dir.path() / folder);
  dir.write(folder + "/velra01.ndx", "someone\r\nthe named pack\r\nonly\r\n");
  dir.write(folder + "/velra01.dat", "--^^--begin: only\r\nits one line\r\n--^^--end: only\r\n");
}

enum class Folder { empty, pack };

struct Row {
  const char* label;
  Folder start_in;                     // where the program starts
  std::vector<std::string> arguments;  // "@" stands for the scratch folder's path, here and in err
  int exit_status;                     // or 128 + a signal
  std::optional<std::string> out;      // exactly this on stdout, unless unset
  std::string err;                     // exactly this on stderr
  bool shows_named_pack = false;       // velra: the menu lists "the named pack"
  std::string out_starts = {};         // and begins so
  std::string out_has = {};            // and holds this
};

// Every "@" stands for the scratch folder's path.
std::string with_scratch(std::string text, const std::string& scratch) {
  for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at)) {
    text.replace(at, 1, scratch);
    at += scratch.size();
  }
  return text;
}

int exit_status_of(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

bool shows_anywhere(const ProgramRun& run, std::u32string_view text) {
  for (int row = 0; row < 25; ++row) {
    if (run.shows(text, row)) return true;
  }
  return false;
}

const std::string usage = "; usage: %s [--help] [--version] [PACK]\n";

std::string usage_for(const char* program) {
  std::string text = usage;
  text.replace(text.find("%s"), 2, program);
  return text;
}

// --help and --version, which both readers answer alike but for their names.
std::vector<Row> with_help_and_version(std::vector<Row> rows, const std::string& name) {
  rows.push_back({"--help",
                  Folder::empty,
                  {"--help"},
                  0,
                  std::nullopt,
                  "",
                  false,
                  "usage: " + name + " [--help] [--version] [PACK]\n",
                  "\n  " + name + " " VELRA_SAMPLE_PACK "\n"});
  rows.push_back(
      {"--version", Folder::empty, {"--version"}, 0, name + " " + project_version + "\n", ""});
  return rows;
}

void check_rows(const char* program_path, const char* name, const std::vector<Row>& rows,
                std::vector<std::string> environment, bool on_pty) {
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(name) + ": " + row.label);
    TempDir dir;
    write_pack(dir, "pack");
    write_pack(dir, "-x");
    write_pack(dir, "half");
    std::filesystem::remove(dir.path() / "half" / "velra01.dat");
    dir.write("pack/notes.txt", "not a pack file\n");
    std::filesystem::create_directories(dir.path() / "empty");
    ProgramSetup setup;
    setup.program = program_path;
    for (const std::string& argument : row.arguments) {
      setup.arguments.push_back(with_scratch(argument, dir.path().string()));
    }
    setup.folder = (dir.path() / (row.start_in == Folder::pack ? "pack" : "empty")).string();
    setup.environment = environment;
    setup.on_pty = on_pty;
    ProgramRun run(setup);
    ASSERT_TRUE(run.started());
    if (row.shows_named_pack) {
      run.type(" ");  // past the intro
      auto deadline = ProgramRun::Clock::now() + std::chrono::seconds(30);
      while (!shows_anywhere(run, U"the named pack") && ProgramRun::Clock::now() < deadline &&
             run.read_some(50)) {
      }
      EXPECT_TRUE(shows_anywhere(run, U"the named pack"));
      run.type("\x1c");  // Ctrl-\: the way out at once
    }
    const int status = run.wait_for_status(30);
    ASSERT_NE(status, -1) << "did not end";
    EXPECT_EQ(exit_status_of(status), row.exit_status);
    const std::string out = testing::without_carriage_returns(run.output);
    if (row.out) {
      EXPECT_EQ(out, *row.out);
    }
    if (!row.out_starts.empty()) {
      EXPECT_EQ(out.substr(0, row.out_starts.size()), row.out_starts);
    }
    if (!row.out_has.empty()) {
      EXPECT_NE(out.find(row.out_has), std::string::npos) << out;
    }
    // Refused or stopped before the first screen: the terminal was never taken over.
    if (!row.shows_named_pack) {
      EXPECT_NE(run.model.private_mode(1049), std::optional<bool>(true));
    }
    EXPECT_EQ(run.error_output, with_scratch(row.err, dir.path().string()));
  }
}

TEST(ReaderCommandLine, VelraShowsThePackNamedByItsFolderOrEitherFile) {
  const std::vector<Row> rows = {
      {"none, in a pack's folder", Folder::pack, {}, 255, std::nullopt, "", true},
      {"a folder", Folder::empty, {"@/pack"}, 255, std::nullopt, "", true},
      {"a folder with a slash", Folder::empty, {"@/pack/"}, 255, std::nullopt, "", true},
      {"an index path", Folder::empty, {"@/pack/velra01.ndx"}, 255, std::nullopt, "", true},
      {"a data path", Folder::empty, {"@/pack/velra01.dat"}, 255, std::nullopt, "", true},
      {"a folder named -x after --", Folder::empty, {"--", "@/-x"}, 255, std::nullopt, "", true},
  };
  check_rows(VELRA_BINARY, "velra", rows, {}, true);
}

TEST(ReaderCommandLine, VelraSaysWhatIsWrongInOneLineAndStartsNothing) {
  const std::string no_pack_note =
      "velra: no pack in this folder: run velra in a pack's folder or name one, such as the "
      "sample pack: velra " VELRA_SAMPLE_PACK "\n";
  const std::vector<Row> rows = {
      // The palette question goes out before the program starts: stdout is the terminal's.
      {"none, where there is no pack",
       Folder::empty,
       {},
       2,
       std::nullopt,
       "Runtime error 2 at opening the index file ./velra01.ndx.\n" + no_pack_note},
      {"a missing folder",
       Folder::empty,
       {"@/gone"},
       2,
       "",
       "velra: '@/gone': no such folder or file\n"},
      {"a folder without a pack",
       Folder::empty,
       {"@/empty"},
       2,
       "",
       "velra: no pack in '@/empty': it has no velra01.ndx\n"},
      {"an index without its data file",
       Folder::empty,
       {"@/half/velra01.ndx"},
       2,
       "",
       "velra: no pack at '@/half/velra01.ndx': there is no velra01.dat beside it\n"},
      {"a data file without its index",
       Folder::empty,
       {"@/half/velra01.dat"},
       2,
       "",
       "velra: '@/half/velra01.dat': no such folder or file\n"},
      {"another file",
       Folder::empty,
       {"@/pack/notes.txt"},
       2,
       "",
       "velra: '@/pack/notes.txt' is not a pack: a pack is its folder, or its velra01.ndx or "
       "velra01.dat\n"},
      {"-h", Folder::empty, {"-h"}, 0, std::nullopt, "", false, "usage: velra [--help]"},
      {"--help after a pack",
       Folder::empty,
       {"@/pack", "--help"},
       0,
       std::nullopt,
       "",
       false,
       "usage: velra [--help]"},
      {"an unknown option",
       Folder::empty,
       {"--bogus"},
       2,
       "",
       "velra: unknown option '--bogus'" + usage_for("velra")},
      {"two arguments",
       Folder::empty,
       {"@/pack", "@/pack"},
       2,
       "",
       "velra: one pack at a time: '@/pack' is one too many" + usage_for("velra")},
  };
  check_rows(VELRA_BINARY, "velra", with_help_and_version(rows, "velra"), {}, true);
}

#ifdef VELRA_WINDOW_BINARY
// No display: a run the command line lets through ends at SDL's start, with its own line.
const std::vector<std::string> no_display = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
const std::string no_display_line =
    "velra-window: no display to open a window on (no X11 or Wayland); in a terminal, run "
    "velra\n";

TEST(ReaderCommandLine, VelraWindowTakesTheSameCommandLine) {
  const std::vector<Row> rows = {
      {"none, in a pack's folder", Folder::pack, {}, 1, "", no_display_line},
      {"a folder", Folder::empty, {"@/pack"}, 1, "", no_display_line},
      {"an index path", Folder::empty, {"@/pack/velra01.ndx"}, 1, "", no_display_line},
      {"a data path", Folder::empty, {"@/pack/velra01.dat"}, 1, "", no_display_line},
      {"a missing folder",
       Folder::empty,
       {"@/gone"},
       2,
       "",
       "velra-window: '@/gone': no such folder or file\n"},
      {"an index without its data file",
       Folder::empty,
       {"@/half/velra01.ndx"},
       2,
       "",
       "velra-window: no pack at '@/half/velra01.ndx': there is no velra01.dat beside it\n"},
      {"an unknown option",
       Folder::empty,
       {"-x"},
       2,
       "",
       "velra-window: unknown option '-x'" + usage_for("velra-window")},
      {"two arguments",
       Folder::empty,
       {"a", "b"},
       2,
       "",
       "velra-window: one pack at a time: 'b' is one too many" + usage_for("velra-window")},
  };
  check_rows(VELRA_WINDOW_BINARY, "velra-window", with_help_and_version(rows, "velra-window"),
             no_display, false);
}

TEST(ReaderCommandLine, VelraWindowWithNoPackSaysWhatToDoAfterTheRunTimeError) {
  // SDL's driver without a display: the program starts, and stops before its first screen.
  const std::vector<Row> rows = {
      {"none, where there is no pack",
       Folder::empty,
       {},
       2,
       "",
       "Runtime error 2 at opening the index file ./velra01.ndx.\nvelra-window: no pack in this "
       "folder: run velra-window in a pack's folder or name one, such as the sample pack: "
       "velra-window " VELRA_SAMPLE_PACK "\n"},
  };
  check_rows(VELRA_WINDOW_BINARY, "velra-window", rows,
             {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=dummy"}, false);
}
#endif

}  // namespace
}  // namespace velra::programs
