// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/source_commands.h"

#include <filesystem>
#include <sstream>
#include <variant>

#include "host/files/staged_files.h"
#include "pack/exit_codes.h"
#include "pack/pack_check.h"
#include "pack/pack_file_io.h"
#include "pack/pack_files.h"
#include "pack/pack_unpacker.h"
#include "pack/source_folder.h"

namespace velra::pack {
namespace fs = std::filesystem;
namespace {

// Runs check on the pack just built, where it is staged, and reports what it finds at the
// source folder's files, where the writer mends them, or else at the pack folder's.
int check_built_pack(const fs::path& source_folder, const files::StagedFiles& staged,
                     const PackSource& source, std::ostream& out, std::ostream& err) {
  CheckOptions options;
  options.shown_folder = staged.folder().string();
  const CheckReport report = check_pack(staged.staged_folder().string(), options);
  if (!report.readable) {
    err << "velra-pack build: the built pack cannot be read back: " << report.failure << '\n';
    return exit_errors;
  }
  const std::vector<SourceLine> data_origins = data_line_origins(source);
  const std::vector<SourceLine> index_origins = index_line_origins(source);
  std::size_t errors = 0;
  std::size_t warnings = 0;
  for (Diagnostic diagnostic : report.diagnostics) {
    const auto name = fs::path(diagnostic.file).filename();
    const auto& origins = name == index_file_name ? index_origins : data_origins;
    if ((name == index_file_name || name == data_file_name) && diagnostic.line >= 1 &&
        diagnostic.line <= origins.size() && origins[diagnostic.line - 1].line != 0) {
      const SourceLine& origin = origins[diagnostic.line - 1];
      diagnostic.file = (source_folder / origin.file).string();
      diagnostic.line = origin.line;
      diagnostic.column += origin.column_offset;
    }
    out << format_diagnostic(diagnostic, false) << '\n';
    ++(diagnostic.severity == Severity::error ? errors : warnings);
  }
  out << "check: " << errors << (errors == 1 ? " error, " : " errors, ") << warnings
      << (warnings == 1 ? " warning" : " warnings") << '\n';
  return errors == 0 ? exit_clean : exit_errors;
}

// A failed build leaves the pack folder as it was, so that make or CI never takes a broken
// pack for an up-to-date one.
int nothing_written(const fs::path& pack_folder, std::ostream& err) {
  err << "velra-pack build: nothing written: " << (pack_folder / index_file_name).string()
      << " and " << (pack_folder / data_file_name).string() << " are as they were\n";
  return exit_errors;
}

}  // namespace

int run_build(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  if (args.size() != 2) {
    err << "usage: velra-pack build SRC OUT\n";
    return exit_cannot_run;
  }
  const fs::path source_folder = args[0];
  const fs::path pack_folder = args[1];
  std::error_code failed;
  if (!fs::is_directory(source_folder, failed)) {
    err << "velra-pack: " << source_folder.string() << ": no such folder\n";
    return exit_cannot_run;
  }
  const SourceReadResult read = read_source_folder(source_folder);
  for (const auto& error : read.errors) err << format_source_error(error) << '\n';
  if (!read.errors.empty()) {
    err << read.errors.size() << (read.errors.size() == 1 ? " error" : " errors")
        << "; nothing written\n";
    return exit_errors;
  }
  const PackFiles files = build_pack_files(read.source);
  // Both files are written and checked beside the old ones before either replaces its own.
  files::StagedFiles staged;
  std::optional<files::FileFailure> failure = staged.begin(pack_folder);
  if (!failure) failure = staged.add(index_file_name, files.index);
  if (!failure) failure = staged.add(data_file_name, files.data);
  if (failure) {
    err << "velra-pack build: " << failure->message() << '\n';
    return nothing_written(pack_folder, err);
  }
  std::ostringstream report;
  if (check_built_pack(source_folder, staged, read.source, report, err) != exit_clean) {
    out << report.str();
    return nothing_written(pack_folder, err);
  }
  if (const auto refused = staged.commit()) {
    out << report.str();
    err << "velra-pack build: " << refused->message() << '\n';
    return nothing_written(pack_folder, err);
  }
  std::size_t in_menu = 0;
  for (const auto& article : read.source.articles) in_menu += article.in_menu ? 1 : 0;
  out << "built " << (pack_folder / index_file_name).string() << " and "
      << (pack_folder / data_file_name).string() << ": " << read.source.articles.size()
      << " articles, " << in_menu << " in the menu\n"
      << report.str();
  return exit_clean;
}

int run_unpack(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  if (args.size() != 2) {
    err << "usage: velra-pack unpack DIR SRC\n";
    return exit_cannot_run;
  }
  const fs::path pack_folder = args[0];
  const fs::path source_folder = args[1];
  std::string index;
  std::string data;
  for (const auto& [name, bytes] : {std::pair{index_file_name, &index}, {data_file_name, &data}}) {
    if (const auto error = read_file_bytes(pack_folder / name, *bytes)) {
      err << "velra-pack: " << *error << '\n';
      return exit_cannot_run;
    }
  }
  const auto unpacked = unpack_pack_files(index, data);
  if (const auto* error = std::get_if<SourceError>(&unpacked)) {
    SourceError shown = *error;
    shown.file = (pack_folder / shown.file).string();
    err << format_source_error(shown) << '\n';
    return exit_errors;
  }
  const auto& source = std::get<PackSource>(unpacked);
  if (const auto error = write_source_folder(source, source_folder)) {
    err << "velra-pack: " << *error << '\n';
    return exit_errors;
  }
  out << "unpacked " << source.articles.size() << " articles into " << source_folder.string()
      << '\n';
  return exit_clean;
}

}  // namespace velra::pack
