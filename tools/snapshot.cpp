// SPDX-License-Identifier: GPL-2.0-or-later
// Runs velra on the headless front end with a key script and writes what the screen showed at
// the end to PNG, for looking at screens without a terminal.
//   velra_snapshot PACK_DIR OUT.png [KEY...]
// Keys: up down left right home end pgup pgdn f1 f2 f5 enter esc tab space, or any single
// character. The picture is the screen the program waited on after the last key.
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/program.h"
#include "host/headless/headless_front_end.h"
#include "host/pixel/png_image.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: velra_snapshot PACK_DIR OUT.png [KEY...]\n";
    return 2;
  }
  using velra::KeyPress;
  namespace scan = velra::scan_code;
  const std::map<std::string, KeyPress> named = {{"up", {0, scan::up}},
                                                 {"down", {0, scan::down}},
                                                 {"left", {0, scan::left}},
                                                 {"right", {0, scan::right}},
                                                 {"home", {0, scan::home}},
                                                 {"end", {0, scan::end}},
                                                 {"pgup", {0, scan::page_up}},
                                                 {"pgdn", {0, scan::page_down}},
                                                 {"f1", {0, scan::f1}},
                                                 {"f2", {0, scan::f2}},
                                                 {"f5", {0, scan::f5}},
                                                 {"enter", velra::key_press::enter},
                                                 {"esc", velra::key_press::escape},
                                                 {"tab", velra::key_press::tab},
                                                 {"space", velra::key_press::space}};

  auto impl = std::make_unique<velra::FrontEnd::Impl>();
  for (int i = 3; i < argc; ++i) {
    const std::string word = argv[i];
    const auto found = named.find(word);
    if (found != named.end()) {
      impl->script.push_back({found->second, false, 0});
    } else if (word.size() == 1) {
      impl->script.push_back({KeyPress{static_cast<std::uint8_t>(word[0]), 0}, false, 0});
    } else {
      std::cerr << "unknown key: " << word << "\n";
      return 2;
    }
  }
  velra::FrontEnd front_end(*impl);
  auto program = std::make_unique<velra::Program>(front_end);
  program->directory = argv[1];
  bool ended = false;
  try {
    velra::run_program(*program);
  } catch (const velra::KeyScriptExhausted&) {
  } catch (const velra::ProgramEnded& end) {
    std::cerr << "program ended with " << end.exit_code << " " << end.message << "\n";
    ended = true;
  }
  if (impl->frames.empty()) {
    std::cerr << "nothing was shown\n";
    return 1;
  }
  // At the end the last screen is what stays on the terminal, written after the last wait.
  if (ended) impl->show(program->display);
  const velra::Frame& frame = impl->frames.back();
  velra::pixel::PixelImage image;
  // Both blink counters in their on phase: blinking text and the cursor show.
  velra::pixel::render_snapshot(frame, velra::BlinkPhase{true, true}, image);
  const auto png = velra::pixel::encode_png(image);
  std::ofstream(argv[2], std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  return 0;
}
