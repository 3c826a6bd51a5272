// SPDX-License-Identifier: GPL-2.0-or-later
// Markers that velra reads otherwise than the writer wrote them: each case is held against
// what velra's own viewer shows on the headless machine, beside what check says of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program.h"
#include "host/headless/headless_front_end.h"
#include "pack/pack_check.h"
#include "screen/palette_fader.h"
#include "support/temp_dir.h"
#include "viewer/article_viewer.h"

namespace velra::pack {
namespace {

std::string crlf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// The viewer's text rows as the real viewer draws the opened article, trailing blanks cut.
std::vector<std::string> viewer_rows(const std::string& data_path, const std::string& key,
                                     int rows) {
  FrontEnd::Impl impl;
  impl.record_frames = false;
  FrontEnd front_end{impl};
  Program program{front_end};
  program.data_path = data_path;
  save_palette(program.display, program.saved_palette);
  if (!program.lines.allocate_slots()) {
    ADD_FAILURE() << "no memory for the line slots";
    return {};
  }
  ViewerContext context{program.console, program.random, program.lines,         program.pipe,
                        program.scheme,  program.file,   program.saved_palette, program.data_path};
  ViewerState state = open_article(context, key);
  draw_viewer_screen(context, state);
  std::vector<std::string> shown;
  for (int row = 0; row < rows; ++row) {
    std::string text;
    for (int column = 0; column < Console::window_columns; ++column) {
      const auto ch =
          program.display.cell(static_cast<std::size_t>(row * Console::window_columns + column)).ch;
      text += ch >= 0x20 && ch < 0x7f ? static_cast<char>(ch) : ' ';
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    shown.push_back(text);
  }
  return shown;
}

// "LINE:COLUMN rule" for each finding of the data file, and each note as "  note LINE".
std::vector<std::string> data_findings(const CheckReport& report) {
  std::vector<std::string> out;
  for (const Diagnostic& d : report.diagnostics) {
    if (!d.file.ends_with(".dat")) continue;
    out.push_back(std::to_string(d.line) + ":" + std::to_string(d.column) + " " +
                  std::string(d.rule) + (d.severity == Severity::error ? " error" : " warning"));
    for (const Note& note : d.notes) out.push_back("  note " + std::to_string(note.line));
  }
  return out;
}

struct MarkerCase {
  const char* name;
  std::vector<std::string> data;   // the data file's lines; the index lists a and b
  const char* opened;              // the article opened in the viewer
  std::vector<std::string> shows;  // its first text rows, as velra draws them
  std::vector<std::string> check;  // what check says of the data file
};

TEST(MarkerTruth, CheckSaysWhatTheViewerShows) {
  const std::string index = crlf({"ann", "first", "a", "ann", "second", "b"});
  const std::vector<MarkerCase> cases = {
      {"begin marker quoted inside an earlier article",
       {"--^^--begin: a", "see this:", "--^^--begin: b", "quoted rest", "--^^--end: a",
        "--^^--begin: b", "real b", "--^^--end: b"},
       "b",
       {"quoted rest", "--^^--end: a", "--^^--begin: b", "real b"},
       {"3:1 hijacked-block error", "  note 6"}},
      {"begin marker quoted inside an earlier article, and no block of its own",
       {"--^^--begin: a", "see this:", "--^^--begin: b", "quoted rest", "--^^--end: a"},
       "b",
       {"quoted rest", "--^^--end: a", ""},
       {"3:1 hijacked-block error", "  note 0"}},
      {"end marker typed in the text, the real one after",
       {"--^^--begin: a", "one", "--^^--end: a", "two", "three", "--^^--end: a", "--^^--begin: b",
        "b", "--^^--end: b"},
       "a",
       {"one", "", ""},
       {"3:1 ended-early error", "  note 6"}},
      {"end marker given twice, nothing between",
       {"--^^--begin: a", "one", "--^^--end: a", "--^^--end: a", "--^^--begin: b", "b",
        "--^^--end: b"},
       "a",
       {"one", ""},
       {"4:1 stray-end warning"}},
      {"begin marker quoted in the article's own text",
       {"--^^--begin: a", "one", "--^^--begin: a", "two", "--^^--end: a", "--^^--begin: b", "b",
        "--^^--end: b"},
       "a",
       {"one", "--^^--begin: a", "two", ""},
       {"3:1 nested-marker warning", "  note 1"}},
      {"end marker of a later article quoted in an earlier one",
       {"--^^--begin: a", "one", "--^^--end: b", "--^^--end: a", "--^^--begin: b", "b",
        "--^^--end: b"},
       "b",
       {"b", ""},
       {}},
  };
  for (const MarkerCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    dir.write("velra01.ndx", index);
    dir.write("velra01.dat", crlf(c.data));
    // The article's first rows, from the top of the screen, as the viewer drew them.
    const std::vector<std::string> rows =
        viewer_rows(dir.file("velra01.dat"), c.opened, static_cast<int>(c.shows.size()));
    EXPECT_EQ(rows, c.shows);
    const CheckReport report = check_pack(dir.path().string());
    ASSERT_TRUE(report.readable) << report.failure;
    EXPECT_EQ(data_findings(report), c.check);
  }
}

}  // namespace
}  // namespace velra::pack
