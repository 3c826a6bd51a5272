// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/web_command.h"

#include <array>
#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "host/files/staged_files.h"
#include "host/files/whole_file.h"
#include "pack/exit_codes.h"

#ifndef VELRA_WEB_FILES
#define VELRA_WEB_FILES ""
#endif
#ifndef VELRA_INSTALLED_WEB_FILES
#define VELRA_INSTALLED_WEB_FILES "../share/velra/web"
#endif

namespace velra::pack {

namespace {

namespace fs = std::filesystem;

constexpr std::array<const char*, 3> page_files = {"index.html", "velra.js", "velra.wasm"};
constexpr std::array<const char*, 2> pack_files = {"velra01.ndx", "velra01.dat"};

int cannot(std::ostream& err, const std::string& message) {
  err << "velra-pack web: " << message << '\n';
  return exit_cannot_run;
}

// The first of `names` that is not a regular file in `folder`, or nullptr.
const char* missing_file(const fs::path& folder, const auto& names) {
  for (const char* name : names) {
    std::error_code error;
    if (!fs::is_regular_file(folder / name, error)) return name;
  }
  return nullptr;
}

// The browser build an installed velra-pack's package carries, beside the program's folder
// whatever the prefix; empty where there is none whole.
fs::path installed_web_files() {
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error) return {};
  const fs::path folder = (program.parent_path() / VELRA_INSTALLED_WEB_FILES).lexically_normal();
  return missing_file(folder, page_files) == nullptr ? folder : fs::path{};
}

int run_web(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  fs::path web = installed_web_files();
  if (web.empty()) web = VELRA_WEB_FILES;
  std::vector<std::string_view> operands;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--web") {
      if (i + 1 == args.size()) return cannot(err, "--web needs a folder");
      web = args[++i];
    } else if (args[i].starts_with("-") && args[i] != "-") {
      return cannot(err, "unknown option '" + std::string(args[i]) + "'");
    } else {
      operands.push_back(args[i]);
    }
  }
  if (operands.size() != 2) return cannot(err, "needs a pack folder DIR and an output folder OUT");
  const fs::path pack = operands[0], target = operands[1];
  if (const char* name = missing_file(pack, pack_files)) {
    return cannot(err, (pack / name).string() + ": no such file");
  }
  if (web.empty()) return cannot(err, "no browser build known: give --web FOLDER");
  if (const char* name = missing_file(web, page_files)) {
    return cannot(err, (web / name).string() +
                           ": no such file (build the page with scripts/build-web, or give "
                           "--web FOLDER)");
  }
  // Never over files already there: a page is written into a new or empty folder only.
  std::error_code error;
  if (fs::exists(target, error) &&
      !(fs::is_directory(target, error) && fs::is_empty(target, error))) {
    return cannot(err, target.string() + ": exists and is not an empty folder");
  }
  // Read whole before anything is written: a pack file must be the file itself, never a link
  // to one (a pack received from someone else could publish any file this user can read).
  std::vector<std::pair<const char*, std::string>> published;
  std::uintmax_t page_bytes = 0, pack_bytes = 0;
  for (const char* name : page_files) {
    std::string bytes;
    if (const auto failure = files::read_whole_file(web / name, bytes)) {
      return cannot(err, failure->message());
    }
    page_bytes += bytes.size();
    published.emplace_back(name, std::move(bytes));
  }
  for (const char* name : pack_files) {
    std::string bytes;
    if (const auto failure = files::read_whole_file(pack / name, bytes, files::Links::refuse)) {
      return cannot(err, failure->message() +
                             (failure->error == ELOOP
                                  ? ": web publishes only regular files; copy the file itself "
                                    "into the pack folder to publish it"
                                  : ""));
    }
    pack_bytes += bytes.size();
    published.emplace_back(name, std::move(bytes));
  }
  // The page whole or not at all: a full disk leaves no half page behind.
  files::StagedFiles staged;
  std::optional<files::FileFailure> failure = staged.begin(target);
  for (const auto& [name, bytes] : published) {
    if (!failure) failure = staged.add(name, bytes);
  }
  if (!failure) failure = staged.commit();
  if (failure) return cannot(err, failure->message() + "; nothing written");
  out << "wrote " << target.string() << ": the page " << page_bytes << " bytes (from "
      << web.string() << "), the pack " << pack_bytes << " bytes\n";
  return exit_clean;
}

}  // namespace

const PackCommand web_command = {
    "web",
    "[--web FOLDER] DIR OUT",
    "publish the pack in DIR as a static web page in OUT that runs velra itself",
    "Writes OUT/index.html, velra.js and velra.wasm (the browser build of velra) and the\n"
    "pack's velra01.ndx and velra01.dat. OUT must not exist or be empty. Any static web server\n"
    "or file host serves the folder as it is: the page needs no server code, loads nothing\n"
    "from any other site and runs offline once loaded. The browser build is taken from\n"
    "FOLDER, or from the one installed with this velra-pack (" VELRA_INSTALLED_WEB_FILES
    " from its own folder), or else from the folder it was built to use (" VELRA_WEB_FILES
    ").\n"
    "\n"
    "The pack's files must be regular files: a pack file that is a symbolic link is refused.\n"
    "The page is written whole or not at all.\n"
    "\n"
    "Exit codes: 0 written, 2 a missing or linked file, an OUT in use, a page that cannot be\n"
    "written (nothing is), or usage.\n",
    run_web,
};

}  // namespace velra::pack
