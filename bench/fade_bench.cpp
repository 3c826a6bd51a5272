// SPDX-License-Identifier: GPL-2.0-or-later
// What a palette fade of the main picture costs on the terminal: bytes and CPU time per pass
// through the screen composer and the frame encoder, against a full repaint of the same screen,
// and the wall time of a whole fade paced by real retraces, against 64/70 s.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "art/pictures.h"
#include "host/headless/headless_front_end.h"
#include "host/terminal/codec/frame_encoder.h"
#include "host/terminal/codec/terminal_screen.h"
#include "machine/adapter_timing.h"
#include "machine/console.h"
#include "screen/palette_fader.h"
#include "screen/screen_decoder.h"

namespace {

using velra::terminal::ColourDepth;
using velra::terminal::EncoderOptions;
using velra::terminal::Pen;
using velra::terminal::TermScreen;

constexpr double retrace_us = 1e6 / velra::retrace_rate_hz;
// The terminal front end shows at most one frame per this many microseconds.
constexpr std::uint64_t min_frame_interval_us = 14'000;

ColourDepth depth_of(std::int64_t arg) {
  switch (arg) {
    case 16:
      return ColourDepth::ansi_16;
    case 256:
      return ColourDepth::indexed_256;
    default:
      return ColourDepth::direct_24;
  }
}

void show_main_picture(velra::VgaDisplay& display) {
  velra::decode_screen(display, velra::art::main_screen(), 0);
  display.set_blink(false);  // as the menu runs
}

// The adapter as each pass of a real fade-out leaves it: state 0 is before the first pass,
// state 64 after the last. The fader itself runs on the headless front end and the DAC of
// every frame it shows is kept.
struct FadeStates {
  std::vector<std::unique_ptr<velra::VgaDisplay>> displays;

  FadeStates() {
    auto machine = std::make_unique<velra::HeadlessMachine>();
    show_main_picture(machine->display);
    velra::fade_out(machine->console);
    std::vector<velra::Dac> dacs;
    for (const velra::Frame& frame : machine->impl.frames) dacs.push_back(frame.dac);
    dacs.push_back(machine->display.dac());
    for (const velra::Dac& dac : dacs) {
      auto display = std::make_unique<velra::VgaDisplay>();
      show_main_picture(*display);
      for (int i = 0; i < 256; ++i) {
        const velra::DacEntry& e = dac[static_cast<std::size_t>(i)];
        display->write_dac(i, e.r6, e.g6, e.b6);
      }
      displays.push_back(std::move(display));
    }
  }
};

const FadeStates& fade_states() {
  static const FadeStates states;
  return states;
}

velra::terminal::ComposeOptions compose_options(ColourDepth depth) {
  velra::terminal::ComposeOptions options;
  options.depth = depth;
  return options;
}

// One pass as the front end shows it: the screen composed from the adapter, then encoded
// against the screen shown before. Iterations cycle through the 64 passes of the fade.
void BM_FadePass(benchmark::State& state) {
  const ColourDepth depth = depth_of(state.range(0));
  const auto& displays = fade_states().displays;
  const std::size_t passes = displays.size() - 1;
  const EncoderOptions encoder{depth, true};
  // What the terminal shows before each pass, and its pen then.
  std::vector<TermScreen> shown;
  std::vector<Pen> pens;
  Pen pen;
  std::string ignored = velra::terminal::encode_frame(
      nullptr, velra::terminal::compose_screen(*displays[0], compose_options(depth)), encoder, pen);
  for (std::size_t k = 0; k < passes; ++k) {
    shown.push_back(velra::terminal::compose_screen(*displays[k], compose_options(depth)));
    if (k > 0) {
      ignored = velra::terminal::encode_frame(&shown[k - 1], shown[k], encoder, pen);
    }
    pens.push_back(pen);
  }

  std::uint64_t bytes = 0;
  std::size_t k = 0;
  for (auto _ : state) {
    Pen pass_pen = pens[k];
    const TermScreen next =
        velra::terminal::compose_screen(*displays[k + 1], compose_options(depth));
    const std::string out = velra::terminal::encode_frame(&shown[k], next, encoder, pass_pen);
    bytes += out.size();
    benchmark::DoNotOptimize(out.data());
    k = (k + 1) % passes;
  }
  state.counters["bytes_per_pass"] =
      static_cast<double>(bytes) / static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

// The baseline: the same screen written whole, as after a start, a resize or a resume.
void BM_FullRepaint(benchmark::State& state) {
  const ColourDepth depth = depth_of(state.range(0));
  const velra::VgaDisplay& display = *fade_states().displays[0];
  const EncoderOptions encoder{depth, true};
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    Pen pen;
    const TermScreen next = velra::terminal::compose_screen(display, compose_options(depth));
    const std::string out = velra::terminal::encode_frame(nullptr, next, encoder, pen);
    bytes += out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes_per_frame"] =
      static_cast<double>(bytes) / static_cast<double>(state.iterations());
}

std::uint64_t now_us(std::chrono::steady_clock::time_point start) {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                        std::chrono::steady_clock::now() - start)
                                        .count());
}

// A whole fade-out in real time: before each pass, the wait for the next retrace the way
// Console::wait_retrace asks for it and the terminal front end keeps it (a frame shown when
// 14 ms have passed since the last, then poll with a millisecond timeout until the deadline),
// each frame written to /dev/null. The terminal front end itself cannot be linked beside the
// headless one, so its wait loop is mirrored here, input aside.
void BM_FadeWallTime(benchmark::State& state) {
  const ColourDepth depth = depth_of(state.range(0));
  const EncoderOptions encoder{depth, true};
  const int sink = ::open("/dev/null", O_WRONLY);
  if (sink < 0) {
    state.SkipWithError("cannot open /dev/null");
    return;
  }
  std::uint64_t bytes = 0;
  std::uint64_t frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto display = std::make_unique<velra::VgaDisplay>();
    show_main_picture(*display);
    Pen pen;
    TermScreen shown;
    bool shown_valid = false;
    const auto start = std::chrono::steady_clock::now();
    std::uint64_t last_present_us = 0;
    bool presented = false;
    auto present = [&](std::uint64_t now) {
      TermScreen next = velra::terminal::compose_screen(*display, compose_options(depth));
      const std::string out =
          velra::terminal::encode_frame(shown_valid ? &shown : nullptr, next, encoder, pen);
      if (!out.empty() && ::write(sink, out.data(), out.size()) < 0) return;
      bytes += out.size();
      ++frames;
      shown = std::move(next);
      shown_valid = true;
      last_present_us = now;
      presented = true;
    };
    present(now_us(start));  // the terminal already shows the picture when the fade begins
    state.ResumeTiming();

    for (int pass = 0; pass < velra::fade_passes; ++pass) {
      const std::uint64_t asked = now_us(start);
      const std::uint64_t deadline_us = velra::retrace_start_us(velra::retraces_at(asked) + 1);
      for (;;) {
        const std::uint64_t now = now_us(start);
        if (!presented || now - last_present_us >= min_frame_interval_us) present(now);
        if (now >= deadline_us) break;
        std::uint64_t wait_us = deadline_us - now;
        if (now - last_present_us < min_frame_interval_us) {
          wait_us = std::min(wait_us, last_present_us + min_frame_interval_us - now);
        }
        ::poll(nullptr, 0, static_cast<int>((wait_us + 999) / 1000));
      }
      for (int i = 1; i < 256; ++i) {
        const velra::DacEntry e = display->read_dac(i);
        auto down = [](std::uint8_t v) { return v > 0 ? v - 1 : 0; };
        display->write_dac(i, down(e.r6), down(e.g6), down(e.b6));
      }
    }
  }
  ::close(sink);
  state.counters["frames_per_fade"] =
      static_cast<double>(frames) / static_cast<double>(state.iterations());
  state.counters["bytes_per_fade"] =
      static_cast<double>(bytes) / static_cast<double>(state.iterations());
}

BENCHMARK(BM_FullRepaint)->Arg(24)->Arg(256)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FadePass)->Arg(24)->Arg(256)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FadeWallTime)
    ->Arg(24)
    ->Arg(256)
    ->Arg(16)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// Keeps each run's time and counters so the ratios can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  struct Result {
    double real_us = 0;
    double cpu_us = 0;
    std::map<std::string, double> counters;
  };

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      const double to_us = 1e6 / benchmark::GetTimeUnitMultiplier(run.time_unit);
      Result& r = results[run.benchmark_name()];
      r.real_us = run.GetAdjustedRealTime() * to_us;
      r.cpu_us = run.GetAdjustedCPUTime() * to_us;
      for (const auto& [name, counter] : run.counters) r.counters[name] = counter.value;
    }
  }
  std::map<std::string, Result> results;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  const double fade_goal_us = velra::fade_passes * retrace_us;
  for (const char* depth : {"24", "256", "16"}) {
    const std::string suffix = std::string("/") + depth;
    const auto& r = reporter.results;
    const auto pass = r.find("BM_FadePass" + suffix);
    const auto repaint = r.find("BM_FullRepaint" + suffix);
    const auto wall = r.find("BM_FadeWallTime" + suffix + "/iterations:3");
    std::printf("colour depth %s:\n", depth);
    if (pass != r.end()) {
      std::printf("  pass: %.0f bytes, %.1f us CPU; CPU / retrace %.4f (goal under 0.1)\n",
                  pass->second.counters.at("bytes_per_pass"), pass->second.cpu_us,
                  pass->second.cpu_us / retrace_us);
    }
    if (pass != r.end() && repaint != r.end()) {
      std::printf("  pass / full repaint: bytes %.2f, CPU %.2f\n",
                  pass->second.counters.at("bytes_per_pass") /
                      repaint->second.counters.at("bytes_per_frame"),
                  pass->second.cpu_us / repaint->second.cpu_us);
    }
    if (wall != r.end()) {
      std::printf("  whole fade: %.1f ms wall, %.0f frames; wall / (64/70 s) %.3f (goal 0.9-1.1)\n",
                  wall->second.real_us / 1000, wall->second.counters.at("frames_per_fade"),
                  wall->second.real_us / fade_goal_us);
    }
  }
  benchmark::Shutdown();
  return 0;
}
