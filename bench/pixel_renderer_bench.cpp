// SPDX-License-Identifier: GPL-2.0-or-later
// The pixel renderer's cost per frame: a full text frame (every cell a different glyph and
// attribute, blinking on) and a mode 0x13 frame, against the floor of writing the same RGBA
// buffer with one colour. Goal: a text frame in under a tenth of a retrace (1.4 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "host/pixel/pixel_renderer.h"
#include "ratio_reporter.h"

namespace {

// Times drawing a display into an RGBA image and sets it against a plain fill. Each benchmark
// makes its display and image ahead of the timed loop and reuses them, so that setup stays out of
// the figure. RatioReporter keeps the times under the function names, and main prints a ratio only
// when both of its benchmarks ran.
std::unique_ptr<velra::VgaDisplay> busy_text_display() {
  auto display = std::make_unique<velra::VgaDisplay>();
  for (std::size_t i = 0; i < 2000; ++i) {
    // The casts keep the low byte: cell 37 gets 259 - 256 = 3 and 481 - 256 = 225. As 7 and 13 are
    // odd, 256 cells in a row take each byte value once before the pattern repeats.
    display->cell(i) =
        velra::Cell{static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(i * 13)};
  }
  return display;
}

void BM_FillFloor(benchmark::State& state) {
  velra::pixel::PixelImage image;
  // 80 by 25 cells of 9 by 16 pixels make 720 by 400; at 4 bytes a pixel that is 1,152,000 bytes.
  image.rgba.resize(720 * 400 * 4);
  std::uint32_t colour = 0xff102030;
  for (auto _ : state) {
    auto* out = image.rgba.data();
    for (std::size_t i = 0; i < 720 * 400; ++i) std::memcpy(out + i * 4, &colour, 4);
    benchmark::DoNotOptimize(image.rgba.data());
    benchmark::ClobberMemory();
    ++colour;
  }
}

void BM_RenderTextFrame(benchmark::State& state) {
  const auto display = busy_text_display();
  velra::pixel::PixelImage image;
  std::uint64_t retrace = 0;
  for (auto _ : state) {
    // The retrace number moves on with each pass, so the blink phase is worked out anew for each
    // frame.
    velra::pixel::render_display(*display, velra::blink_phase_at(retrace++), image);
    benchmark::DoNotOptimize(image.rgba.data());
    benchmark::ClobberMemory();
  }
}

void BM_RenderGraphicsFrame(benchmark::State& state) {
  auto display = std::make_unique<velra::VgaDisplay>();
  display->set_video_mode(velra::video_mode::graphics_320x200);
  // The product is cut to a byte, so at x = 20, y = 20 the pixel is 400 - 256 = 144.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) display->pixel(x, y) = static_cast<std::uint8_t>(x * y);
  velra::pixel::PixelImage image;
  for (auto _ : state) {
    velra::pixel::render_display(*display, velra::BlinkPhase{}, image);
    benchmark::DoNotOptimize(image.rgba.data());
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_FillFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderTextFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderGraphicsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  velra::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto& t = reporter.time;
  // The time is in microseconds, as registered above, so 1400 prints as 1.400 ms; another unit
  // there would need another divisor here.
  if (t.count("BM_RenderTextFrame")) {
    std::printf("text frame: %.3f ms (goal under 1.4 ms, a tenth of a retrace at 70 Hz)\n",
                t.at("BM_RenderTextFrame") / 1000);
  }
  if (t.count("BM_RenderTextFrame") && t.count("BM_FillFloor")) {
    std::printf("text frame / one-colour fill of the same buffer: %.2f\n",
                t.at("BM_RenderTextFrame") / t.at("BM_FillFloor"));
  }
  if (t.count("BM_RenderGraphicsFrame") && t.count("BM_FillFloor")) {
    std::printf("mode 0x13 frame / one-colour fill: %.2f\n",
                t.at("BM_RenderGraphicsFrame") / t.at("BM_FillFloor"));
  }
  return 0;
}
