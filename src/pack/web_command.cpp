// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/web_command.h"

#include <array>
#include <cerrno>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "app/index_file.h"
#include "core/dos_text_file.h"
#include "host/files/staged_files.h"
#include "host/files/whole_file.h"
#include "pack/article_cells.h"
#include "pack/article_html.h"
#include "pack/exit_codes.h"
#include "pack/page_icon.h"
#include "pack/sha256.h"
#include "pack/web_page.h"

#ifndef VELRA_WEB_FILES
#define VELRA_WEB_FILES ""
#endif
#ifndef VELRA_INSTALLED_WEB_FILES
#define VELRA_INSTALLED_WEB_FILES "../share/velra/web"
#endif

namespace velra::pack {

namespace {

namespace fs = std::filesystem;

// The browser build's files: index.html and sw.js are the templates the pack's parts go into,
// velra.js and velra.wasm are copied as they are.
constexpr std::array<const char*, 4> page_files = {"index.html", "sw.js", "velra.js", "velra.wasm"};
constexpr std::array<const char*, 2> copied_page_files = {"velra.js", "velra.wasm"};
constexpr std::array<const char*, 2> pack_files = {"velra01.ndx", "velra01.dat"};
constexpr const char* icon_file = "icon.png";

// The file that marks a folder as a page this command wrote, so it may write over it again.
constexpr const char* stamp_file = "velra-page.txt";
constexpr std::string_view stamp_opening = "This folder is a page written by velra-pack web";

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

int refused(std::ostream& err, const std::string& message) {
  err << "velra-pack web: " << message << '\n';
  return exit_errors;
}

// A page written here before: the stamp is there and says so.
bool holds_earlier_page(const fs::path& folder) {
  std::string stamp;
  if (files::read_whole_file(folder / stamp_file, stamp, files::Links::refuse)) return false;
  return stamp.starts_with(stamp_opening);
}

// The index's entries as velra's menu has them, and each one's article as the viewer shows it.
[[nodiscard]] std::optional<Failure> read_articles(const fs::path& pack,
                                                   std::vector<PageArticle>& articles, Dac& dac) {
  auto file = std::make_unique<DosTextFile>();
  auto table = std::make_unique<IndexTable>();
  const std::string index_path = (pack / index_file_name).string();
  if (load_index(*file, index_path.c_str(), *table).error != 0) {
    return Failure{index_path + ": cannot be read"};
  }
  dac = VgaDisplay().dac();
  for (int i = 1; i <= table->count; ++i) {
    PageArticle article;
    article.key = cp437_as_unicode(table->keys[i].view());
    article.title = cp437_as_unicode(table->titles[i].view());
    article.author = cp437_as_unicode(table->authors[i].view());
    std::vector<std::string> lines;
    if (!load_article_lines(pack.string(), table->keys[i].view(), lines)) {
      const ArticleCells cells = draw_article_cells(lines, 0);
      article.text_html = article_cells_html(cells);
      dac = cells.dac;
    }
    articles.push_back(std::move(article));
  }
  return std::nullopt;
}

int run_web(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  fs::path web = installed_web_files();
  if (web.empty()) web = VELRA_WEB_FILES;
  std::optional<std::string> title;
  std::vector<std::string_view> operands;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--web" || args[i] == "--title") {
      if (i + 1 == args.size()) {
        return cannot(err, std::string(args[i]) + (args[i] == "--web" ? " needs a folder"
                                                                      : " needs the page's title"));
      }
      if (args[i] == "--web") {
        web = args[++i];
      } else {
        title = std::string(args[++i]);
      }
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
  // A page goes into a new or empty folder, or over a page this command wrote there before;
  // never over anything else, as unpack never writes into a folder that holds files.
  std::error_code error;
  if (fs::exists(target, error)) {
    if (!fs::is_directory(target, error)) {
      return refused(err, target.string() + ": exists and is not a folder");
    }
    if (!fs::is_empty(target, error) && !holds_earlier_page(target)) {
      return refused(err, target.string() +
                              " is not empty and holds no page of velra-pack web (no " +
                              stamp_file +
                              "): web writes into a new or empty folder, or over "
                              "its own earlier page");
    }
  }

  // Read whole before anything is written: a pack file must be the file itself, never a link
  // to one (a pack received from someone else could publish any file this user can read).
  std::map<std::string, std::string> copied;  // name -> bytes, for the digests and the copy
  for (const char* name : pack_files) {
    if (const auto failure =
            files::read_whole_file(pack / name, copied[name], files::Links::refuse)) {
      return cannot(err, failure->message() +
                             (failure->error == ELOOP
                                  ? ": web publishes only regular files; copy the file itself "
                                    "into the pack folder to publish it"
                                  : ""));
    }
  }
  std::string index_template, worker_template;
  for (const auto& [name, bytes] :
       {std::pair{"index.html", &index_template}, {"sw.js", &worker_template}}) {
    if (const auto failure = files::read_whole_file(web / name, *bytes)) {
      return cannot(err, failure->message());
    }
  }
  for (const char* name : copied_page_files) {
    if (const auto failure = files::read_whole_file(web / name, copied[name])) {
      return cannot(err, failure->message());
    }
  }
  std::vector<PageArticle> articles;
  PageParts parts;
  Dac dac{};
  if (const auto problem = read_articles(pack, articles, dac)) return cannot(err, problem->cause);
  const std::vector<std::uint8_t> icon = page_icon_png();
  if (!icon.empty()) copied[icon_file] = std::string(icon.begin(), icon.end());
  for (const auto& [name, bytes] : copied) parts.digests[name] = sha256_hex(bytes);

  parts.title = title ? *title : articles.empty() ? std::string("velra") : articles.front().title;
  parts.description = page_description(articles);
  parts.articles = std::move(articles);
  parts.colour_css = colour_classes_css(dac, ".velra-text ");
  const auto index_html = page_index_html(index_template, parts);
  if (!index_html) {
    return cannot(err, (web / "index.html").string() +
                           ": not the page this velra-pack fills in (build it again with "
                           "scripts/build-web)");
  }
  std::map<std::string, std::string> cached = parts.digests;
  cached["index.html"] = sha256_hex(*index_html);
  const auto worker = page_service_worker(worker_template, cached);
  if (!worker) {
    return cannot(err, (web / "sw.js").string() +
                           ": not the service worker this velra-pack fills in (build it again "
                           "with scripts/build-web)");
  }

  std::map<std::string, std::string> written = std::move(copied);
  written["index.html"] = *index_html;
  written["sw.js"] = *worker;
  std::string stamp = std::string(stamp_opening) +
                      ", which writes over it when the pack is published again.\nIts files:";
  for (const auto& [name, bytes] : written) stamp += " " + name;
  written[stamp_file] = stamp + "\n";
  // The page whole or not at all: a full disk leaves no half page behind, and a page published
  // again stays the old one until the new one is all there.
  std::uintmax_t page_bytes = 0, pack_bytes = 0;
  files::StagedFiles staged;
  std::optional<files::FileFailure> failure = staged.begin(target);
  for (const auto& [name, bytes] : written) {
    if (!failure) failure = staged.add(name, bytes);
    const bool of_pack = name == pack_files[0] || name == pack_files[1];
    if (name != stamp_file) (of_pack ? pack_bytes : page_bytes) += bytes.size();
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
    "[--web FOLDER] [--title TITLE] DIR OUT",
    "publish the pack in DIR as a static web page in OUT that runs velra itself",
    "Writes OUT/index.html, sw.js, icon.png, velra.js and velra.wasm (the browser build of\n"
    "velra) and the pack's velra01.ndx and velra01.dat, with velra-page.txt, which marks the\n"
    "folder as such a page. OUT must not exist, be empty, or hold a page written by this\n"
    "command before, which is then written over. Any static web server or file host serves\n"
    "the folder as it is: the page needs no server code, loads nothing from any other site\n"
    "and, once loaded, works offline through its service worker. Its title is TITLE, or else\n"
    "the first title of the index; index.html#KEY opens the article KEY. The articles are in\n"
    "the page as text as well, for readers without JavaScript or the canvas. The pack's files\n"
    "must be regular files: a pack file that is a symbolic link is refused. The page is\n"
    "written whole or not at all. The browser\n"
    "build is taken from FOLDER, or from the one installed with this velra-pack "
    "(" VELRA_INSTALLED_WEB_FILES
    " from its own folder), or else from the folder it was built to use (" VELRA_WEB_FILES
    ").\n"
    "\n"
    "Exit codes: 0 written, 1 an OUT that holds other files, 2 a missing or linked file, a\n"
    "page that cannot be written (nothing is), or usage.\n",
    run_web,
};

}  // namespace velra::pack
