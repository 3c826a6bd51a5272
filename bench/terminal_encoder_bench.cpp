// SPDX-License-Identifier: GPL-2.0-or-later
// Bytes on the wire for the program's own frames: a highlight move in the menu, a full repaint
// after a DAC change (one fade step) and a one-line scroll in the viewer, each against a naive
// encoder that rewrites every cell with full colours. The frames come from the real program
// on the headless front end.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/program.h"
#include "host/headless/headless_front_end.h"
#include "host/terminal/codec/frame_encoder.h"
#include "host/terminal/codec/terminal_screen.h"

namespace {

using velra::terminal::ColourDepth;
using velra::terminal::TermScreen;

// Every cell with its position and both colours, the most a frame can cost.
std::string naive_encode(const TermScreen& screen, ColourDepth depth) {
  std::string out;
  for (int row = 0; row < screen.rows; ++row) {
    out += "\x1b[" + std::to_string(row + 1) + "H";
    for (int column = 0; column < screen.columns; ++column) {
      const velra::terminal::TermCell& cell = screen.at(row, column);
      out += "\x1b[";
      velra::terminal::append_colour(out, cell.fg, true, depth);
      out += ';';
      velra::terminal::append_colour(out, cell.bg, false, depth);
      out += 'm';
      velra::terminal::append_glyph(out, cell.glyph, true);
    }
  }
  return out;
}

struct Frames {
  std::vector<velra::Frame> at_keys;  // the screen at each wait for a key
};

// Runs the program with the keys until it runs out of them.
Frames run_program(const std::vector<velra::KeyPress>& keys) {
  char pattern[] = "/tmp/velra-bench-XXXXXX";
  const std::filesystem::path folder = ::mkdtemp(pattern);
  std::string index;
  std::string data;
  for (int i = 1; i <= 20; ++i) {
    const std::string key = "art" + std::to_string(i);
    index += "Author " + std::to_string(i) + "\r\nTitle number " + std::to_string(i) + "\r\n" +
             key + "\r\n";
    data += "--^^--begin: " + key + "\r\n";
    for (int line = 1; line <= 60; ++line) {
      // Plain prose of varied length, no colour codes.
      std::string text = "Line " + std::to_string(line) + ": ";
      const char* words[] = {"the",   "modem", "sang",    "softly", "through", "a",       "long",
                             "night", "of",    "letters", "and",    "small",   "programs"};
      for (int w = 0; w < 8 + (line * 5) % 6; ++w) {
        text += words[(line * 3 + w * 7) % 13];
        text += ' ';
      }
      data += text + "\r\n";
    }
    data += "--^^--end: " + key + "\r\n";
  }
  std::ofstream(folder / "velra01.ndx", std::ios::binary) << index;
  std::ofstream(folder / "velra01.dat", std::ios::binary) << data;

  velra::FrontEnd::Impl impl;
  velra::FrontEnd front_end(impl);
  auto program = std::make_unique<velra::Program>(front_end);
  program->directory = folder.string();
  for (const velra::KeyPress& key : keys) impl.script.push_back({key, false, 0});
  try {
    velra::run_program(*program);
  } catch (const velra::KeyScriptExhausted&) {
  } catch (const velra::ProgramEnded&) {
  }
  std::filesystem::remove_all(folder);
  Frames frames;
  for (std::size_t index_of_frame : impl.key_wait_frames) {
    frames.at_keys.push_back(impl.frames.at(index_of_frame));
  }
  return frames;
}

// The adapter as a recorded frame shows it.
TermScreen screen_of(const velra::Frame& frame, ColourDepth depth) {
  auto display = std::make_unique<velra::VgaDisplay>();
  for (int i = 0; i < 80 * 25; ++i)
    display->cell(static_cast<std::size_t>(i)) = frame.cells[static_cast<std::size_t>(i)];
  for (int i = 0; i < 256; ++i) {
    const velra::DacEntry e = frame.dac[static_cast<std::size_t>(i)];
    display->write_dac(i, e.r6, e.g6, e.b6);
  }
  display->set_blink(frame.blink_enabled);
  display->set_cursor_shape(frame.cursor_shape);
  return velra::terminal::compose_screen(*display, {80, 25, depth, true});
}

// A fade step: every DAC level one lower, as fade_out does per retrace.
velra::Frame faded(velra::Frame frame) {
  for (velra::DacEntry& e : frame.dac) {
    if (e.r6 > 0) --e.r6;
    if (e.g6 > 0) --e.g6;
    if (e.b6 > 0) --e.b6;
  }
  return frame;
}

const Frames& menu_frames() {
  static const Frames frames = run_program({{0, velra::scan_code::down}});
  return frames;
}
const Frames& viewer_frames() {
  static const Frames frames =
      run_program({{velra::key_code::enter, 0}, {0, velra::scan_code::down}});
  return frames;
}

void report(benchmark::State& state, const TermScreen& before, const TermScreen& after,
            ColourDepth depth) {
  std::size_t bytes = 0;
  bool scrolled = false;
  for (auto _ : state) {
    velra::terminal::Pen pen;
    const std::string out = velra::terminal::encode_frame(&before, after, {depth, true}, pen);
    bytes = out.size();
    scrolled = out.find("r\x1b[") != std::string::npos;
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["scrolled"] = scrolled ? 1 : 0;
  const std::size_t naive = naive_encode(after, depth).size();
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["naive_bytes"] = static_cast<double>(naive);
  state.counters["ratio_pct"] = 100.0 * static_cast<double>(bytes) / static_cast<double>(naive);
}

void BM_HighlightMove(benchmark::State& state) {
  const auto depth = static_cast<ColourDepth>(state.range(0));
  const Frames& frames = menu_frames();
  report(state, screen_of(frames.at_keys.at(0), depth), screen_of(frames.at_keys.at(1), depth),
         depth);
}

void BM_RepaintAfterDacChange(benchmark::State& state) {
  const auto depth = static_cast<ColourDepth>(state.range(0));
  const velra::Frame& menu = menu_frames().at_keys.at(0);
  report(state, screen_of(menu, depth), screen_of(faded(menu), depth), depth);
}

void BM_ViewerOneLineScroll(benchmark::State& state) {
  const auto depth = static_cast<ColourDepth>(state.range(0));
  const Frames& frames = viewer_frames();
  report(state, screen_of(frames.at_keys.at(1), depth), screen_of(frames.at_keys.at(2), depth),
         depth);
}

// The naive encoder's own time, the baseline for the encoder's time above.
void BM_NaiveRepaint(benchmark::State& state) {
  const auto depth = static_cast<ColourDepth>(state.range(0));
  const TermScreen screen = screen_of(menu_frames().at_keys.at(0), depth);
  for (auto _ : state) benchmark::DoNotOptimize(naive_encode(screen, depth).size());
}

constexpr int direct = static_cast<int>(ColourDepth::direct_24);
constexpr int indexed = static_cast<int>(ColourDepth::indexed_256);

BENCHMARK(BM_HighlightMove)->Arg(direct)->Arg(indexed);
BENCHMARK(BM_RepaintAfterDacChange)->Arg(direct)->Arg(indexed);
BENCHMARK(BM_ViewerOneLineScroll)->Arg(direct)->Arg(indexed);
BENCHMARK(BM_NaiveRepaint)->Arg(direct)->Arg(indexed);

}  // namespace

BENCHMARK_MAIN();
