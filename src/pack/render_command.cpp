// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/render_command.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/index_file.h"
#include "host/files/staged_files.h"
#include "pack/article_ans.h"
#include "pack/article_ansi.h"
#include "pack/article_cells.h"
#include "pack/article_png.h"
#include "pack/command_arguments.h"
#include "pack/diagnostic.h"
#include "pack/exit_codes.h"
#include "viewer/article_loader.h"

namespace velra::pack {
namespace {

constexpr std::array<KnownOption, 4> render_options = {
    KnownOption{"auto", true},
    KnownOption{"aspect", false},
    KnownOption{"ansi", false},
    KnownOption{"ans", false},
};

int fail_usage(std::ostream& err, const std::string& why) {
  err << "velra-pack render: " << why << "\n"
      << "usage: velra-pack render [--auto SCHEME] [--aspect] DIR KEY OUT.png\n"
         "       velra-pack render --ansi [--auto SCHEME] DIR KEY\n"
         "       velra-pack render --ans [--auto SCHEME] DIR KEY OUT.ans\n";
  return exit_cannot_run;
}

// The menu's title and author for the key, as velra reads them from the index; the key
// itself for a block the index does not list.
SauceRecord sauce_for(const std::string& folder, const std::string& key) {
  SauceRecord sauce;
  sauce.title = key;
  auto file = std::make_unique<DosTextFile>();
  auto table = std::make_unique<IndexTable>();
  const std::string path = (std::filesystem::path(folder) / index_file_name).string();
  if (load_index(*file, path.c_str(), *table).error != 0) return sauce;
  for (int n = 1; n <= table->count; ++n) {
    if (table->keys[static_cast<std::size_t>(n)].view() != key) continue;
    sauce.title = std::string(table->titles[static_cast<std::size_t>(n)].view());
    sauce.author = std::string(table->authors[static_cast<std::size_t>(n)].view());
    break;
  }
  return sauce;
}

// The record's date: the day the data file was last written, so that the same pack always
// gives the same bytes.
std::string data_file_date(const std::string& folder) {
  std::error_code failed;
  const auto written =
      std::filesystem::last_write_time(std::filesystem::path(folder) / data_file_name, failed);
  if (failed) return "";
  const auto day = std::chrono::floor<std::chrono::days>(std::chrono::file_clock::to_sys(written));
  const std::chrono::year_month_day date(day);
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02u%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return text;
}

int write_ans(const std::string& folder, const std::string& key, const ArticleCells& cells,
              const std::string& path, std::ostream& err) {
  SauceRecord sauce = sauce_for(folder, key);
  for (const auto& [field, size] :
       {std::pair{&sauce.title, sauce_title_size}, std::pair{&sauce.author, sauce_author_size}}) {
    if (field->size() > size) {
      err << "velra-pack render: " << path << ": the "
          << (field == &sauce.title ? "title" : "author") << " " << quoted(*field)
          << " is cut to its first " << size << " characters, all an ANSI file's record holds\n";
    }
    for (char& ch : *field) ch = static_cast<char>(ans_glyph(static_cast<std::uint8_t>(ch)));
  }
  const AnsFile ans = article_to_ans(cells, sauce, data_file_date(folder));
  for (const AnsReplacement& replaced : ans.replaced) {
    err << path << ':' << replaced.row << ':' << replaced.column
        << ": warning: " << quoted(std::string(1, static_cast<char>(replaced.glyph)))
        << " has no place in an ANSI file (its byte is a control there): written as "
        << quoted(std::string(1, static_cast<char>(replaced.written))) << " [ans-glyph]\n";
  }
  if (const auto failure = files::write_file(path, ans.bytes)) {
    err << "velra-pack render: cannot write " << failure->message() << "; nothing written\n";
    return exit_errors;
  }
  return exit_clean;
}

int run_render(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  const ParsedArguments parsed = parse_arguments(args, render_options);
  if (!parsed.error.empty()) return fail_usage(err, parsed.error);
  const CommandArguments& arguments = parsed.arguments;
  const bool ansi = arguments.has("ansi");
  const bool ans = arguments.has("ans");
  const bool aspect = arguments.has("aspect");
  int auto_scheme = 0;
  if (const auto scheme = arguments.value("auto")) {
    if (scheme->size() != 1 || (*scheme)[0] < '1' || (*scheme)[0] > '5') {
      return fail_usage(err, "--auto takes a scheme from 1 to 5");
    }
    auto_scheme = (*scheme)[0] - '0';
  }
  if (ansi && aspect) return fail_usage(err, "--aspect is for pictures, not --ansi");
  if (ans && (ansi || aspect)) return fail_usage(err, "--ans writes a file of its own");
  if (arguments.operands.size() != (ansi ? 2u : 3u)) {
    return fail_usage(err, ansi  ? "--ansi takes a folder and a key"
                           : ans ? "--ans takes a folder, a key and an ANSI file"
                                 : "a folder, a key and a PNG file");
  }
  const std::string& folder = arguments.operands[0];
  const std::string& key = arguments.operands[1];

  std::vector<std::string> lines;
  if (const auto error = load_article_lines(folder, key, lines)) {
    err << "velra-pack render: " << error->cause << '\n';
    return exit_cannot_run;
  }
  if (lines.empty()) {
    err << "velra-pack render: the article \"" << key << "\" has no lines: nothing to draw\n";
    return exit_errors;
  }
  const ArticleCells cells = draw_article_cells(lines, auto_scheme);
  if (ansi) {
    out << article_to_ansi(cells, terminal::environment_colour_depth());
    out.flush();
    return out ? exit_clean : exit_errors;
  }
  if (ans) return write_ans(folder, key, cells, arguments.operands[2], err);
#if VELRA_PACK_PICTURES
  const std::vector<std::uint8_t> png = article_to_png(cells, aspect);
#else
  const std::vector<std::uint8_t> png;
  err << "velra-pack render: built without the pixel renderer or libpng; use --ansi\n";
  return exit_errors;
#endif
  const std::string& path = arguments.operands[2];
  if (png.empty()) {
    err << "velra-pack render: the picture of \"" << key << "\" cannot be made; nothing written\n";
    return exit_errors;
  }
  const std::string_view bytes(reinterpret_cast<const char*>(png.data()), png.size());
  if (const auto failure = files::write_file(path, bytes)) {
    err << "velra-pack render: cannot write " << failure->message() << "; nothing written\n";
    return exit_errors;
  }
  return exit_clean;
}

}  // namespace

const PackCommand render_command = {
    "render",
    "[--auto SCHEME] [--aspect] DIR KEY OUT.png | --ansi [--auto SCHEME] DIR KEY | --ans "
    "[--auto SCHEME] DIR KEY OUT.ans",
    "draw one article whole, as velra draws it, to a PNG picture, the terminal or ANSI art",
    "Draws the article KEY of the pack in DIR from its first line to its last, each line as\n"
    "velra's viewer draws it: pipe colours, or auto colour with --auto SCHEME (1-5, as after\n"
    "Tab and Left/Right). The picture is 80 columns of 9x16 code page 437 cells in the\n"
    "adapter's colours, as tall as the article; --aspect stretches it to the monitor's 4:3.\n"
    "With --ansi the article goes to standard output as colour text for a terminal:\n"
    "\n"
    "  velra-pack render --ansi pack story | less -R\n"
    "\n"
    "With --ans the article is written to OUT.ans as ANSI art for ANSI viewers and galleries:\n"
    "code page 437 bytes, colour sequences, CR LF after each row, and a SAUCE record with the\n"
    "menu's title and author and the width, 80. A glyph whose byte is a control in an ANSI\n"
    "file (the tab's, the arrows of bytes 26 and 27) is written as a look-alike, with a warning.\n"
    "\n"
    "Exit codes: 0 drawn, 1 an empty article or the picture not written, 2 the pack or the\n"
    "article cannot be read, or usage.\n",
    run_render,
};

}  // namespace velra::pack
