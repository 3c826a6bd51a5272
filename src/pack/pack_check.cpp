// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/pack_check.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <set>

#include "app/index_file.h"
#include "core/run_time_error.h"
#include "host/files/whole_file.h"
#include "pack/caused_findings.h"
#include "pack/check_rules.h"
#include "pack/command_arguments.h"
#include "pack/data_file_rules.h"
#include "pack/diagnostic_report.h"
#include "pack/exit_codes.h"
#include "pack/index_file_rules.h"
#include "pack/source_commands.h"
#include "pack/source_folder.h"
#include "pack/stale_text_rule.h"
#include "viewer/article_loader.h"

namespace velra::pack {

namespace {

// The current folder's files go by their bare names, as an editor's jump list wants them.
std::string file_in(const std::string& folder, const char* name) {
  // Only the exact texts "" and "." give the bare name; "./" would still be joined in front of it.
  if (folder.empty() || folder == ".") return name;
  return (std::filesystem::path(folder) / name).string();
}

// What follows the first byte 26 of a file, which velra never reads.
// Only for notes: a file that cannot be read again gives none.
std::string bytes_after_end_of_data(const std::string& path) {
  std::string bytes;
  if (files::read_whole_file(path, bytes)) return {};
  const std::size_t end = bytes.find('\x1a');
  // When byte 26 is the last byte, end + 1 equals the size, which substr accepts and answers with
  // an empty string.
  return end == std::string::npos ? std::string() : bytes.substr(end + 1);
}

// Numbers without a case of their own share "read error"; cannot_read adds the number itself, so
// they can still be told apart.
std::string dos_error_words(int error) {
  switch (error) {
    case dos_error::file_not_found:
      return "no such file";
    case dos_error::path_not_found:
      return "no such folder";
    case dos_error::access_denied:
      return "access denied";
    case dos_error::too_many_open_files:
      return "too many open files";
    default:
      return "read error";
  }
}

std::string cannot_read(const std::string& file, int error) {
  return "cannot read " + file + ": " + dos_error_words(error) + " (velra stops with run-time " +
         "error " + std::to_string(error) + ")";
}

// The flag is true for the options run_check reads through value() and false for those it only
// asks about with has().
constexpr std::array<KnownOption, 4> check_options = {
    KnownOption{"werror", false},
    KnownOption{"no-stale-text", false},
    KnownOption{"allow", true},
    KnownOption{"color", true},
};

// Settles the whole command line before any pack file is read, so a bad option ends in
// exit_cannot_run without a partial report. After that the folder goes either to
// check_source_folder or to check_pack.
int run_check(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  static_cast<void>(out);  // check is asked for no output: its findings go to the error stream
  const ParsedArguments parsed = parse_arguments(args, check_options);
  // A parse error is reported ahead of a surplus folder, since only one of the two messages is
  // written.
  if (!parsed.error.empty() || parsed.arguments.operands.size() > 1) {
    err << "velra-pack check: "
        << (parsed.error.empty() ? "more than one folder given" : parsed.error)
        << "\nTry 'velra-pack check --help'.\n";
    return exit_cannot_run;
  }
  const std::string folder =
      parsed.arguments.operands.empty() ? "." : parsed.arguments.operands.front();
  ReportStyle style;
  style.warnings_are_errors = parsed.arguments.has("werror");
  // A missing --color counts as "auto"; a word that parse_colour_when does not know gives an empty
  // result and stops the command below.
  const auto when = parse_colour_when(parsed.arguments.value("color").value_or("auto"));
  if (!when) {
    err << "velra-pack check: --color is auto, always or never\n";
    return exit_cannot_run;
  }
  style.colour = colour_wanted(*when);
  std::set<std::string, std::less<>> allowed_rules;
  if (const auto allow = parsed.arguments.value("allow")) {
    if (const auto error = take_allowed_rules(*allow, allowed_rules)) {
      err << "velra-pack check: " << error->cause << '\n';
      return exit_cannot_run;
    }
  }
  CheckOptions options;
  options.stale_text = !parsed.arguments.has("no-stale-text");

  // A source folder is checked as build would check it, at its own lines and allowances.
  std::error_code failed;
  // An order file alone marks a source folder: where the index file is present too, the folder is
  // checked as a pack. The error_code overloads keep a failed lookup from throwing; it simply
  // counts as "not there".
  if (std::filesystem::is_regular_file(std::filesystem::path(folder) / order_file_name, failed) &&
      !std::filesystem::exists(std::filesystem::path(folder) / index_file_name, failed)) {
    BuildSettings settings;
    settings.warnings_are_errors = style.warnings_are_errors;
    settings.stale_text = options.stale_text;
    settings.colour = style.colour;
    // Moving the set is fine here because this branch returns, and the filter further down is
    // never reached with it emptied.
    settings.allowed_rules = std::move(allowed_rules);
    return check_source_folder(folder, settings, err);
  }

  CheckReport report = check_pack(folder, options);
  if (!report.readable) {
    err << "velra-pack check: " << report.failure << '\n';
    return exit_cannot_run;
  }
  // Runs before write_report, so an allowed finding is neither printed nor counted and cannot
  // affect the exit code, even if it is an error.
  std::erase_if(report.diagnostics, [&](const Diagnostic& diagnostic) {
    return allowed_rules.contains(diagnostic.rule);
  });
  const ReportCounts counts = write_report(report.diagnostics, style, err);
  if (counts.errors == 0 && counts.warnings == 0) {
    err << folder << ": clean, no errors or warnings\n";
  } else {
    err << folder << ": " << count_words(counts) << '\n';
  }
  // Counted errors alone decide the code: a report of 3 warnings and 0 errors still returns
  // exit_clean.
  return counts.errors > 0 ? exit_errors : exit_clean;
}

}  // namespace

// The two files are checked in a fixed order because each step feeds the next: the index gives the
// keys, the data file check turns them into blocks, and the blocks then show which keys lead
// nowhere. Any read error returns at once with readable false and an empty diagnostics list,
// dropping findings already made.
CheckReport check_pack(const std::string& folder, const CheckOptions& options) {
  CheckReport report;
  const std::string index_path = file_in(folder, index_file_name);
  const std::string data_path = file_in(folder, data_file_name);
  // Names the folder for messages only; reading goes through index_path and data_path. Both
  // choices are existing strings of the same type, so the reference binds without a copy and lasts
  // as long as the arguments.
  const std::string& shown = options.shown_folder.empty() ? folder : options.shown_folder;
  const std::string shown_index = file_in(shown, index_file_name);
  const std::string shown_data = file_in(shown, data_file_name);

  IndexCheck index = check_index_file(index_path, shown_index);
  if (index.error != 0) {
    report.readable = false;
    report.failure = cannot_read(shown_index, index.error);
    return report;
  }
  DataFileCheck data = check_data_file(data_path, shown_data, index.keys);
  if (data.error != 0) {
    report.readable = false;
    report.failure = cannot_read(shown_data, data.error);
    return report;
  }
  // Has to follow check_data_file, which was given index.keys: the blocks are matched to the keys
  // by position, so neither list may be reordered in between.
  check_index_keys(index, data.blocks);
  if (options.stale_text) {
    // Draws from the blocks found above and takes the data file's diagnostics as well, so it comes
    // before that list is sorted and folded.
    const StaleTextCheck stale =
        check_stale_text(data_path, index.keys, data.blocks, data.diagnostics);
    if (stale.error != 0) {
      report.readable = false;
      report.failure = cannot_read(shown_data, stale.error);
      return report;
    }
    // Stays 0 when the drawing is switched off.
    report.stale_text_draws = stale.draws;
  }
  // The files in the order velra reads them, each by place.
  sort_by_place(index.diagnostics.list);
  sort_by_place(data.diagnostics.list);
  fold_caused_findings(data.diagnostics.list);
  // The data file is read again for its tail only when an "early-end" finding exists; other packs
  // are spared the extra read.
  if (std::any_of(data.diagnostics.list.begin(), data.diagnostics.list.end(),
                  [](const Diagnostic& d) { return d.rule == "early-end"; })) {
    fold_after_early_end(index.diagnostics.list, data.diagnostics.list,
                         bytes_after_end_of_data(data_path));
  }
  // The index findings go first and the data findings are appended, so the two sorted lists are
  // never merged by line number.
  report.diagnostics = std::move(index.diagnostics.list);
  report.diagnostics.insert(report.diagnostics.end(), data.diagnostics.list.begin(),
                            data.diagnostics.list.end());
  for (Diagnostic& diagnostic : report.diagnostics) {
    // A hint set by the finding itself wins; the rule's general hint only fills an empty one.
    if (diagnostic.hint.empty()) diagnostic.hint = rule_hint(diagnostic.rule);
  }
  return report;
}

// The extern declaration in pack_check.h gives this const object external linkage. Without that
// header it would be local to this file, and the command table could not refer to it.
const PackCommand check_command = {
    "check",
    "[--werror] [--no-stale-text] [--allow RULE] [--color=WHEN] [DIR]",
    "check a pack for everything that velra would show cut, garbled or not at all",
    "Reads the pack in DIR (default: the current folder), velra01.ndx and velra01.dat, with\n"
    "velra's own reader and loaders, and draws every article in velra's viewer at every\n"
    "scroll position, in pipe mode and after Tab on and off, and a page at a time, to find\n"
    "rows that keep text of an earlier draw. A source folder (with an \"order\" file) is built\n"
    "into a temporary folder and checked there, at the source's lines. Each problem is\n"
    "written to stderr as compilers write theirs,\n"
    "\n"
    "  FILE:LINE:COLUMN: error|warning: what velra will do [rule]\n"
    "\n"
    "then the line with a caret under the columns at fault, notes on the lines it spoils and\n"
    "a hint of the likely fix; a summary line comes last. Lines and columns count from 1,\n"
    "lines ending at LF.\n"
    "\n"
    "Options:\n"
    "  --werror         report warnings as errors\n"
    "  --no-stale-text  skip drawing the articles (the file rules alone read the pack once)\n"
    "  --allow RULE     leave out the findings of RULE (a list with commas, or given again)\n"
    "  --color=WHEN     auto (on a terminal, unless NO_COLOR is set), always or never\n"
    "\n"
    "Exit codes: 0 clean (warnings allowed), 1 errors found, 2 the pack cannot be read.\n",
    run_check,
};

}  // namespace velra::pack
