// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/render_command.h"

#include <array>
#include <string>
#include <vector>

#include "host/files/staged_files.h"
#include "pack/article_ansi.h"
#include "pack/article_cells.h"
#include "pack/article_png.h"
#include "pack/command_arguments.h"
#include "pack/exit_codes.h"

namespace velra::pack {
namespace {

constexpr std::array<KnownOption, 3> render_options = {
    KnownOption{"auto", true},
    KnownOption{"aspect", false},
    KnownOption{"ansi", false},
};

int fail_usage(std::ostream& err, const std::string& why) {
  err << "velra-pack render: " << why << "\n"
      << "usage: velra-pack render [--auto SCHEME] [--aspect] DIR KEY OUT.png\n"
         "       velra-pack render --ansi [--auto SCHEME] DIR KEY\n";
  return exit_cannot_run;
}

int run_render(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  const ParsedArguments parsed = parse_arguments(args, render_options);
  if (!parsed.error.empty()) return fail_usage(err, parsed.error);
  const CommandArguments& arguments = parsed.arguments;
  const bool ansi = arguments.has("ansi");
  const bool aspect = arguments.has("aspect");
  int auto_scheme = 0;
  if (const auto scheme = arguments.value("auto")) {
    if (scheme->size() != 1 || (*scheme)[0] < '1' || (*scheme)[0] > '5') {
      return fail_usage(err, "--auto takes a scheme from 1 to 5");
    }
    auto_scheme = (*scheme)[0] - '0';
  }
  if (ansi && aspect) return fail_usage(err, "--aspect is for pictures, not --ansi");
  if (arguments.operands.size() != (ansi ? 2u : 3u)) {
    return fail_usage(err,
                      ansi ? "--ansi takes a folder and a key" : "a folder, a key and a PNG file");
  }
  const std::string& folder = arguments.operands[0];
  const std::string& key = arguments.operands[1];

  std::vector<std::string> lines;
  if (const auto error = load_article_lines(folder, key, lines)) {
    err << "velra-pack render: " << *error << '\n';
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
    "[--auto SCHEME] [--aspect] DIR KEY OUT.png | --ansi [--auto SCHEME] DIR KEY",
    "draw one article whole, as velra draws it, to a PNG picture or to the terminal",
    "Draws the article KEY of the pack in DIR from its first line to its last, each line as\n"
    "velra's viewer draws it: pipe colours, or auto colour with --auto SCHEME (1-5, as after\n"
    "Tab and Left/Right). The picture is 80 columns of 9x16 code page 437 cells in the\n"
    "adapter's colours, as tall as the article; --aspect stretches it to the monitor's 4:3.\n"
    "With --ansi the article goes to standard output as colour text for a terminal:\n"
    "\n"
    "  velra-pack render --ansi pack story | less -R\n"
    "\n"
    "Exit codes: 0 drawn, 1 an empty article or the picture not written, 2 the pack or the\n"
    "article cannot be read, or usage.\n",
    run_render,
};

}  // namespace velra::pack
