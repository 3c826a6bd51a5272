// SPDX-License-Identifier: GPL-2.0-or-later
// A frame's cost against the terminal's size: composing and encoding one fade step (every cell
// changes), one line of viewer scroll, one cell, the first frame and the repaint after a resize
// (from 80x24 to the size), from 80x25 up to 1000x400. Each size reports
// its time per frame as a ratio to 80x25 measured in the same run, so effects keep their timing
// however large the terminal: the goal is a ratio near 1 at every size.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "host/terminal/codec/frame_encoder.h"
#include "host/terminal/codec/terminal_screen.h"
#include "machine/vga_display.h"

namespace {

using velra::Cell;
using velra::VgaDisplay;
using namespace velra::terminal;

// The viewer: a frame row, 21 rows of prose starting at `first_line`, two status rows.
void draw_viewer(VgaDisplay& display, int first_line) {
  for (int column = 0; column < 80; ++column) {
    display.cell(0, column) = Cell{0xdc, 0x02};
    display.cell(22, column) = Cell{0xdb, 0x08};
    display.cell(23, column) = Cell{static_cast<std::uint8_t>('a' + column % 26), 0x0b};
  }
  for (int row = 1; row <= 21; ++row) {
    const int line = first_line + row - 1;
    const int length = 40 + (line * 7) % 39;
    for (int column = 0; column < 80; ++column) {
      const int letter = (line * 11 + column * 3) % 27;
      const char ch = column < length && letter < 26 ? static_cast<char>('a' + letter) : ' ';
      display.cell(row, column) =
          Cell{static_cast<std::uint8_t>(ch), static_cast<std::uint8_t>(1 + (line + column) % 15)};
    }
  }
}

enum class Change { fade_step, scroll_line, one_cell, first_frame, resize_repaint };

// Two successive frames for the change at that size.
struct FramePair {
  std::unique_ptr<VgaDisplay> before = std::make_unique<VgaDisplay>();
  std::unique_ptr<VgaDisplay> after = std::make_unique<VgaDisplay>();
};

FramePair frames_for(Change change) {
  FramePair pair;
  draw_viewer(*pair.before, 1);
  draw_viewer(*pair.after, 1);
  switch (change) {
    case Change::fade_step:
      for (int entry = 1; entry < 64; ++entry) {
        const velra::DacEntry e = pair.after->read_dac(entry);
        pair.after->write_dac(entry, e.r6 > 0 ? e.r6 - 1 : 0, e.g6 > 0 ? e.g6 - 1 : 0,
                              e.b6 > 0 ? e.b6 - 1 : 0);
      }
      break;
    case Change::scroll_line:
      draw_viewer(*pair.after, 2);
      break;
    case Change::one_cell:
      pair.after->cell(23, 40) = Cell{'!', 0x4f};
      break;
    case Change::first_frame:
    case Change::resize_repaint:
      break;
  }
  return pair;
}

// One frame: compose the next screen and encode it against the one shown.
class FrameLoop {
 public:
  FrameLoop(Change change, int columns, int rows)
      : pair_(frames_for(change)),
        options_{columns, rows, ColourDepth::direct_24, true},
        // After a resize the terminal showed the screen at its old size: 80x24, or 80x25 for
        // a resize to 80x24.
        shown_(compose_screen(*pair_.before, change != Change::resize_repaint ? options_
                                             : columns == 80 && rows == 24
                                                 ? ComposeOptions{80, 25, options_.depth, true}
                                                 : ComposeOptions{80, 24, options_.depth, true})),
        first_(change == Change::first_frame) {}
  std::size_t frame() {
    const TermScreen next = compose_screen(*pair_.after, options_);
    Pen pen;
    return encode_frame(first_ ? nullptr : &shown_, next, {}, pen).size();
  }

 private:
  FramePair pair_;
  ComposeOptions options_;
  TermScreen shown_;
  bool first_;  // nothing is known of what the terminal shows
};

double seconds_per_frame(FrameLoop& loop, int frames) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) benchmark::DoNotOptimize(loop.frame());
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / frames;
}

void BM_FrameAtSize(benchmark::State& state) {
  const auto change = static_cast<Change>(state.range(0));
  const int columns = static_cast<int>(state.range(1));
  const int rows = static_cast<int>(state.range(2));
  FrameLoop baseline(change, 80, 25);
  FrameLoop sized(change, columns, rows);
  std::size_t bytes = 0;
  for (auto _ : state) bytes = sized.frame();
  // Both measured side by side after the timed loop, so the ratio compares like with like.
  constexpr int frames = 200;
  const double base = seconds_per_frame(baseline, frames);
  const double here = seconds_per_frame(sized, frames);
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["us_per_frame"] = here * 1e6;
  state.counters["ratio_to_80x25"] = here / base;
}

void sizes(benchmark::internal::Benchmark* bench) {
  constexpr int changes[] = {
      static_cast<int>(Change::fade_step), static_cast<int>(Change::scroll_line),
      static_cast<int>(Change::one_cell), static_cast<int>(Change::first_frame),
      static_cast<int>(Change::resize_repaint)};
  constexpr int dimensions[][2] = {{80, 25},   {80, 24},   {200, 60},
                                   {500, 200}, {640, 270}, {1000, 400}};
  for (const int change : changes) {
    for (const auto& size : dimensions) bench->Args({change, size[0], size[1]});
  }
  bench->ArgNames({"change", "columns", "rows"});
}

BENCHMARK(BM_FrameAtSize)->Apply(sizes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
