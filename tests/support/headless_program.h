// SPDX-License-Identifier: GPL-2.0-or-later
// The whole program on the headless front end, with a pack written into a scratch folder.
#pragma once

#include <string>
#include <vector>

#include "app/program.h"
#include "host/headless/headless_front_end.h"
#include "support/temp_dir.h"

namespace velra::testing {

struct PackEntry {
  std::string author;
  std::string title;
  std::string key;
};

// Index file bytes with CR LF line ends.
inline std::string index_bytes(const std::vector<PackEntry>& entries) {
  std::string bytes;
  for (const PackEntry& e : entries) bytes += e.author + "\r\n" + e.title + "\r\n" + e.key + "\r\n";
  return bytes;
}

inline std::vector<PackEntry> numbered_entries(int count) {
  std::vector<PackEntry> entries;
  for (int i = 1; i <= count; ++i) {
    entries.push_back(
        {"author" + std::to_string(i), "title " + std::to_string(i), "key" + std::to_string(i)});
  }
  return entries;
}

// A row of text without its trailing blanks.
inline std::string trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

struct HeadlessProgram : ScriptedKeyboard {
  FrontEnd front_end{impl};
  Program program{front_end};
  TempDir dir;

  HeadlessProgram() { program.directory = dir.path().string(); }

  void write_index(const std::vector<PackEntry>& entries) const {
    dir.write("velra01.ndx", index_bytes(entries));
  }
  // Runs the program until it ends; a test that runs out of keys fails instead of hanging.
  ProgramEnded run() {
    try {
      run_program(program);
    } catch (const ProgramEnded& ended) {
      return ended;
    }
  }

  // The screen as last shown while the program waited.
  const Frame& shown() const { return impl.frames.back(); }
  // The screen the program showed while it waited for its last key.
  const Frame& shown_at_last_key() const { return impl.frames.at(impl.key_wait_frames.back()); }
};

}  // namespace velra::testing
