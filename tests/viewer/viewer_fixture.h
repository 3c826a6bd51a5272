// SPDX-License-Identifier: GPL-2.0-or-later
// A viewer on the headless machine with its own pack data file, for the viewer's tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/headless/headless_front_end.h"
#include "support/temp_dir.h"
#include "viewer/article_viewer.h"

namespace velra::testing {

inline std::string article_block(const std::string& key, const std::vector<std::string>& lines) {
  std::string bytes = "--^^--begin: " + key + "\r\n";
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes + "--^^--end: " + key + "\r\n";
}

// "line 1" to "line n".
inline std::vector<std::string> numbered_lines(int n) {
  std::vector<std::string> lines;
  for (int i = 1; i <= n; ++i) lines.push_back("line " + std::to_string(i));
  return lines;
}

class ViewerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(lines.allocate_slots()); }

  void write_data(const std::string& bytes) { dir.write("velra01.dat", bytes); }

  // Views `key` with the keys queued so far; the script must end with Enter or Esc.
  void view(std::string_view key) {
    const std::size_t keys = m.impl.script.size();
    view_article(context, key);
    // Each key was waited for with one frame shown; the frames before them are the fade-in.
    key_frames.clear();
    if (m.impl.frames.size() >= keys) {
      key_frames.assign(m.impl.frames.end() - static_cast<std::ptrdiff_t>(keys),
                        m.impl.frames.end());
    }
  }

  // The screen while the viewer waited for its n-th key, from 0.
  const Frame& frame(std::size_t n) const { return key_frames.at(n); }
  const std::vector<Frame>& frames() const { return key_frames; }

  // Screen text of text row j (1-21), trimmed of trailing blanks.
  static std::string row_text(const Frame& f, int j) {
    std::string text = f.text(j - 1);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  static std::string position(const Frame& f) { return f.text(23, 8, 12); }
  static std::string bar(const Frame& f) { return f.text(23, 65, 10); }
  static std::uint8_t spinner(const Frame& f) { return f.at(23, 75).ch; }
  static std::uint8_t spinner_colour(const Frame& f) { return f.at(23, 75).attr & 0x0f; }

  static std::string filled(int n) {
    return std::string(static_cast<std::size_t>(n), '\xfe') +
           std::string(static_cast<std::size_t>(10 - n), '\xfa');
  }

  HeadlessMachine m;
  std::vector<Frame> key_frames;
  RandomGenerator random;
  LineStore lines;
  PipeState pipe;
  int scheme = 0;
  std::unique_ptr<DosTextFile> file = std::make_unique<DosTextFile>();
  Dac saved_palette = default_text_dac();
  TempDir dir;
  std::string data_path = dir.file("velra01.dat");
  ViewerContext context{m.console, random, lines, pipe, scheme, *file, saved_palette, data_path};
};

}  // namespace velra::testing
