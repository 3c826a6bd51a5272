// SPDX-License-Identifier: GPL-2.0-or-later
// The article viewer on the headless front end with everything it borrows from the program,
// for tests that open one article from a data file written into a scratch folder.
#pragma once

#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "host/headless/headless_front_end.h"
#include "support/temp_dir.h"
#include "viewer/article_viewer.h"

namespace velra::testing {

struct ViewerRun {
  HeadlessMachine machine;
  RandomGenerator random;
  LineStore lines;
  PipeState pipe;
  int scheme = 1;
  DosTextFile file;
  Dac saved_palette{};
  TempDir dir;
  std::string data_path = dir.file("velra01.dat");
  ViewerContext context{machine.console, random, lines,         pipe,
                        scheme,          file,   saved_palette, data_path};

  ViewerRun() {
    if (!lines.allocate_slots()) throw std::bad_alloc();
  }

  // Views the article; the program's end, if it comes, is returned instead.
  std::optional<ProgramEnded> view(std::string_view key) {
    try {
      view_article(context, key);
    } catch (const ProgramEnded& ended) {
      return ended;
    }
    return std::nullopt;
  }

  const Frame& shown() const { return machine.last_frame(); }
  // Text row 1-21 of the viewer as shown, trailing blanks dropped.
  std::string row(int text_row) const {
    std::string text = shown().text(text_row - 1);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  std::string status() const { return row(24); }
};

}  // namespace velra::testing
