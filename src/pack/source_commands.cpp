// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/source_commands.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <sstream>
#include <variant>

#include "host/files/staged_files.h"
#include "pack/check_rules.h"
#include "pack/command_arguments.h"
#include "pack/diagnostic_report.h"
#include "pack/exit_codes.h"
#include "pack/pack_check.h"
#include "pack/pack_file_io.h"
#include "pack/pack_files.h"
#include "pack/pack_unpacker.h"
#include "pack/source_folder.h"

namespace velra::pack {
namespace fs = std::filesystem;
namespace {

// Runs the build and unpack commands and the check of a source folder. Build and check share one
// path: the folder is read into a PackSource, turned into the bytes of the two pack files, staged,
// and read back by check_built_pack, which moves each finding from its place in the pack to the
// source line it came from. Only run_build then commits the staged files, and only after a result
// without errors. Unpack goes the other way, from pack bytes through a PackSource to a folder.
// Results are exit codes, and messages go to the error stream.
constexpr std::array<KnownOption, 4> build_options = {
    KnownOption{"werror", false},
    KnownOption{"allow", true},
    KnownOption{"color", true},
    KnownOption{"no-stale-text", false},
};

// A place in the built pack as the place in the source folder it was built from; `relative`
// gets the file's name inside the folder, for the allowances.
bool to_source_place(const fs::path& source_folder, const std::vector<SourceLine>& origins,
                     std::string& file, std::size_t& line, std::size_t& column,
                     std::string* relative = nullptr) {
  // Lines count from 1, and an origin whose line is 0 stands for a pack line with no source line.
  // In both cases nothing is changed, so the caller keeps the place in the pack.
  if (line < 1 || line > origins.size() || origins[line - 1].line == 0) return false;
  const SourceLine& origin = origins[line - 1];
  file = (source_folder / origin.file).string();
  if (relative != nullptr) *relative = origin.file;
  line = origin.line;
  // Column 0 means that no column is given and must stay 0. Otherwise the text before the value in
  // the source is added: with an offset of 7, column 3 becomes 10.
  if (column > 0) column += origin.column_offset;
  return true;
}

bool allowed(const std::vector<Allowance>& allowances, const std::string& file, std::size_t line,
             std::string_view rule) {
  return std::any_of(allowances.begin(), allowances.end(), [&](const Allowance& allowance) {
    return allowance.rule == rule && allowance.file == file &&
           (allowance.line == 0 || allowance.line == line);
  });
}

// Runs check on the pack just built, where it is staged, and reports what it finds at the
// source folder's files, where the writer mends them (or else at the pack folder's), leaving
// out what the writer allowed.
// `summary` opens the last line: "check: " for build, the folder's name for check.
int check_built_pack(const fs::path& source_folder, const files::StagedFiles& staged,
                     const PackSource& source, const BuildSettings& settings, std::ostream& err,
                     const std::string& shown_folder, std::string_view summary = "check: ") {
  CheckOptions options;
  options.stale_text = settings.stale_text;
  options.shown_folder = shown_folder;
  const CheckReport report = check_pack(staged.staged_folder().string(), options);
  if (!report.readable) {
    err << "velra-pack build: the built pack cannot be read back: " << report.failure << '\n';
    return exit_errors;
  }
  const std::vector<SourceLine> data_origins = data_line_origins(source);
  const std::vector<SourceLine> index_origins = index_line_origins(source);
  std::vector<Diagnostic> shown;
  // A copy, since the place and the notes are rewritten below while the report stays const.
  for (Diagnostic diagnostic : report.diagnostics) {
    const auto name = fs::path(diagnostic.file).filename();
    // Only these two files have origin tables, so a finding about another file is left out.
    if (name != index_file_name && name != data_file_name) continue;
    const auto& origins = name == index_file_name ? index_origins : data_origins;
    std::string relative;
    // The order matters: to_source_place rewrites the line first, and allowed then compares that
    // source line. A finding with no source place skips this test and keeps its place in the pack.
    if (to_source_place(source_folder, origins, diagnostic.file, diagnostic.line, diagnostic.column,
                        &relative) &&
        (allowed(source.allowances, relative, diagnostic.line, diagnostic.rule))) {
      continue;
    }
    // Rules from the settings hold everywhere, also for findings that have no source line.
    if (settings.allowed_rules.contains(diagnostic.rule)) continue;
    for (Note& note : diagnostic.notes) {
      // The table at hand belongs to the finding's own file. A note that points into the other
      // pack file would be looked up in the wrong table, so it keeps its place.
      if (fs::path(note.file).filename() == name) {
        to_source_place(source_folder, origins, note.file, note.line, note.column);
      }
    }
    shown.push_back(std::move(diagnostic));
  }
  // Sorted only now, because moving the findings to source files can change their order.
  sort_by_place(shown);
  ReportStyle style;
  style.colour = settings.colour;
  style.warnings_are_errors = settings.warnings_are_errors;
  const ReportCounts counts = write_report(shown, style, err);
  // The default summary marks a call from build. Any other summary is the folder's name, and then
  // a result with no findings gets a sentence instead of zero counts.
  if (summary != "check: " && counts.errors == 0 && counts.warnings == 0) {
    err << summary << "clean, no errors or warnings\n";  // as check says of a pack
  } else {
    err << summary << count_words(counts) << '\n';
  }
  // Only the error count decides. The setting that makes warnings errors can change the result
  // only through what write_report counts.
  return counts.errors == 0 ? exit_clean : exit_errors;
}

// The source folder's own faults, by place; their number.
std::size_t report_source_errors(const std::vector<SourceError>& source_errors,
                                 const BuildSettings& settings, std::ostream& err) {
  std::vector<Diagnostic> errors;
  for (const auto& error : source_errors) errors.push_back(to_diagnostic(error));
  sort_by_place(errors);
  ReportStyle style;
  style.colour = settings.colour;
  return write_report(errors, style, err).errors;
}

// A failed build leaves the pack folder as it was, so that make or CI never takes a broken
// pack for an up-to-date one.
int nothing_written(const fs::path& pack_folder, std::ostream& err) {
  // symlink_status looks at the link itself, so a link whose target is gone still counts as an old
  // file. The error code overload keeps a failed lookup from throwing while another failure is
  // being reported.
  std::error_code failed;
  const bool old_pack = fs::exists(fs::symlink_status(pack_folder / index_file_name, failed)) ||
                        fs::exists(fs::symlink_status(pack_folder / data_file_name, failed));
  err << "velra-pack build: nothing written";
  if (old_pack) {
    err << ": " << (pack_folder / index_file_name).string() << " and "
        << (pack_folder / data_file_name).string() << " are as they were";
  }
  err << '\n';
  return exit_errors;
}

}  // namespace

// Each step that can fail comes before commit, and each failure returns at once. Wrong arguments
// or a missing source folder give exit_cannot_run; faults in the source, in staging, in the check
// or in the commit give exit_errors.
int run_build(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  static_cast<void>(out);  // build writes files; what it says goes to the error stream
  const std::vector<std::string_view> views(args.begin(), args.end());
  const ParsedArguments parsed = parse_arguments(views, build_options);
  if (!parsed.error.empty() || parsed.arguments.operands.size() != 2) {
    err << "velra-pack build: "
        << (parsed.error.empty() ? "needs a source folder and a pack folder" : parsed.error)
        << "\nTry 'velra-pack build --help'.\n";
    return exit_cannot_run;
  }
  BuildSettings settings;
  settings.warnings_are_errors = parsed.arguments.has("werror");
  settings.stale_text = !parsed.arguments.has("no-stale-text");
  const auto when = parse_colour_when(parsed.arguments.value("color").value_or("auto"));
  if (!when) {
    err << "velra-pack build: --color is auto, always or never\n";
    return exit_cannot_run;
  }
  settings.colour = colour_wanted(*when);
  if (const auto allow = parsed.arguments.value("allow")) {
    if (const auto error = take_allowed_rules(*allow, settings.allowed_rules)) {
      err << "velra-pack build: " << error->cause << '\n';
      return exit_cannot_run;
    }
  }
  const fs::path source_folder = parsed.arguments.operands[0];
  const fs::path pack_folder = parsed.arguments.operands[1];
  std::error_code failed;
  if (!fs::is_directory(source_folder, failed)) {
    err << "velra-pack: " << source_folder.string() << ": no such folder\n";
    return exit_cannot_run;
  }
  const SourceReadResult read = read_source_folder(source_folder);
  // A source with errors may be incomplete, so no pack is built from it.
  if (!read.errors.empty()) {
    const std::size_t errors = report_source_errors(read.errors, settings, err);
    err << errors << (errors == 1 ? " error" : " errors") << "; nothing written\n";
    return exit_errors;
  }
  const PackFiles files = build_pack_files(read.source);
  // Both files are written and checked beside the old ones before either replaces its own.
  files::StagedFiles staged;
  // Each step runs only while `failure` is empty, so the first failure is the one reported and
  // later steps never use a stage that did not begin.
  std::optional<files::FileFailure> failure = staged.begin(pack_folder);
  if (!failure) failure = staged.add(index_file_name, files.index);
  if (!failure) failure = staged.add(data_file_name, files.data);
  if (failure) {
    err << "velra-pack build: " << failure->message() << '\n';
    return nothing_written(pack_folder, err);
  }
  // The report is held back so that the "built" line can stand before it on success. On each
  // failure path from here on it must be written out explicitly, or the findings are lost.
  std::ostringstream report;
  // The check reads the staged copy, while staged.folder() is given as the folder to show in its
  // messages.
  if (check_built_pack(source_folder, staged, read.source, settings, report,
                       staged.folder().string()) != exit_clean) {
    err << report.str();
    return nothing_written(pack_folder, err);
  }
  // Nothing that can refuse the pack may come after this call, since from here on the old files
  // may be replaced.
  if (const auto refused = staged.commit()) {
    err << report.str();
    err << "velra-pack build: " << refused->message() << '\n';
    return nothing_written(pack_folder, err);
  }
  std::size_t in_menu = 0;
  for (const auto& article : read.source.articles) in_menu += article.in_menu ? 1 : 0;
  err << "built " << (pack_folder / index_file_name).string() << " and "
      << (pack_folder / data_file_name).string() << ": " << read.source.articles.size()
      << (read.source.articles.size() == 1 ? " article, " : " articles, ") << in_menu
      << " in the menu\n"
      << report.str();
  return exit_clean;
}

// Follows the same steps as run_build but never calls commit, and writes the report straight to
// `err` because no line has to come before it.
int check_source_folder(const fs::path& source_folder, const BuildSettings& settings,
                        std::ostream& err) {
  const std::string summary = source_folder.string() + ": ";
  const SourceReadResult read = read_source_folder(source_folder);
  if (!read.errors.empty()) {
    const std::size_t errors = report_source_errors(read.errors, settings, err);
    err << summary << errors << (errors == 1 ? " error" : " errors") << " in the source\n";
    return exit_errors;
  }
  const PackFiles files = build_pack_files(read.source);
  // Built where nobody takes it for a pack: a private folder of the system's temporary one,
  // removed when the check is done.
  std::error_code failed;
  const fs::path temporary = fs::temp_directory_path(failed);
  if (failed) {
    err << "velra-pack check: no temporary folder to build in: " << failed.message() << '\n';
    return exit_cannot_run;
  }
  files::StagedFiles staged;
  std::optional<files::FileFailure> failure =
      staged.begin(temporary, files::StagedFiles::Missing::refuse);
  if (!failure) failure = staged.add(index_file_name, files.index);
  if (!failure) failure = staged.add(data_file_name, files.data);
  // Staging trouble says nothing about the source, so the result is exit_cannot_run here, where
  // run_build gives exit_errors.
  if (failure) {
    err << "velra-pack check: " << failure->message() << '\n';
    return exit_cannot_run;
  }
  return check_built_pack(source_folder, staged, read.source, settings, err, source_folder.string(),
                          summary);
}

// Both pack files are read and unpacked in memory before the source folder is touched, so a pack
// that cannot be read or held leaves no trace there.
int run_unpack(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  if (args.size() != 2) {
    err << "usage: velra-pack unpack DIR SRC\n";
    return exit_cannot_run;
  }
  const fs::path pack_folder = args[0];
  const fs::path source_folder = args[1];
  std::string index;
  std::string data;
  // Pairs each file name with the string that receives its bytes; both must be read, as the index
  // and the data are unpacked together.
  for (const auto& [name, bytes] : {std::pair{index_file_name, &index}, {data_file_name, &data}}) {
    if (const auto error = read_file_bytes(pack_folder / name, *bytes)) {
      err << "velra-pack: " << error->cause << '\n';
      return exit_cannot_run;
    }
  }
  const auto unpacked = unpack_pack_files(index, data);
  if (const auto* error = std::get_if<SourceError>(&unpacked)) {
    SourceError shown = *error;
    // Copied because the variant is const; the copy's bare file name then gets the pack folder in
    // front, so the message names the file by its path.
    shown.file = (pack_folder / shown.file).string();
    err << format_source_error(shown) << '\n';
    return exit_errors;
  }
  const auto& source = std::get<PackSource>(unpacked);
  if (const auto error = write_source_folder(source, source_folder)) {
    err << "velra-pack: " << error->cause << "; nothing written\n";
    return exit_errors;
  }
  // unpack writes a folder; what it says of it goes with its diagnostics, to stderr.
  static_cast<void>(out);
  err << "unpacked " << source.articles.size()
      << (source.articles.size() == 1 ? " article into " : " articles into ")
      << source_folder.string() << '\n';
  return exit_clean;
}

}  // namespace velra::pack
