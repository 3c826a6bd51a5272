// SPDX-License-Identifier: GPL-2.0-or-later
// velra-pack render against Debian's ansilove on the same plain text: 10,000 lines of at most
// 79 columns to a PNG, side by side in one run. velra-pack draws in process (its loader keeps
// 1199 lines of an article, as velra does, so the 10,000 lines go straight to the drawing);
// ansilove runs as its program on the same text in a file. Both write their PNG to disk.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/random_generator.h"
#include "pack/article_cells.h"
#include "pack/article_png.h"
#include "ratio_reporter.h"

extern char** environ;

namespace {

constexpr int line_count = 10000;

struct Scratch {
  std::filesystem::path folder;
  std::vector<std::string> lines;
  std::string text_path;
};

Scratch& scratch() {
  static Scratch s;
  return s;
}

// Words of prose, filled to at most 79 columns so that neither tool wraps a line.
std::vector<std::string> plain_lines() {
  static const char* const words[] = {"the", "lock",  "keeper", "heard", "a",     "modem", "sing",
                                      "at",  "night", "over",   "canal", "water", "and",   "slept"};
  velra::RandomGenerator random;
  std::vector<std::string> lines;
  for (int n = 0; n < line_count; ++n) {
    std::string line;
    for (;;) {
      const std::string word = words[random.random(14)];
      if (line.size() + word.size() + 1 > 79) break;
      line += (line.empty() ? "" : " ") + word;
    }
    lines.push_back(line);
  }
  return lines;
}

void BM_VelraPackRender(benchmark::State& state) {
  const std::string out = (scratch().folder / "velra-pack.png").string();
  for (auto _ : state) {
    const auto cells = velra::pack::draw_article_cells(scratch().lines, 0);
    const auto png = velra::pack::article_to_png(cells, false);
    std::ofstream(out, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    benchmark::DoNotOptimize(png.data());
  }
}

void BM_Ansilove(benchmark::State& state) {
  const std::string out = (scratch().folder / "ansilove.png").string();
  std::vector<std::string> args = {
      "ansilove", "-q", "-b", "9", "-t", "ans", "-c", "80", "-o", out, scratch().text_path};
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawnp(&pid, "ansilove", nullptr, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError("ansilove is not installed (Debian package ansilove)");
      return;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("ansilove failed");
      return;
    }
  }
}

BENCHMARK(BM_VelraPackRender)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Ansilove)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::string pattern = (std::filesystem::temp_directory_path() / "velra-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return 1;
  scratch().folder = pattern;
  scratch().lines = plain_lines();
  scratch().text_path = (scratch().folder / "plain.txt").string();
  {
    std::ofstream text(scratch().text_path, std::ios::binary);
    for (const auto& line : scratch().lines) text << line << "\r\n";
  }
  std::printf("%d lines of plain text, at most 79 columns\n", line_count);

  velra::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto& t = reporter.time;
  if (t.count("BM_VelraPackRender") && t.count("BM_Ansilove")) {
    std::printf("ansilove time / velra-pack time: %.2f (goal at least 1.00)\n",
                t.at("BM_Ansilove") / t.at("BM_VelraPackRender"));
  }
  std::error_code ignored;
  std::filesystem::remove_all(scratch().folder, ignored);
  benchmark::Shutdown();
  return 0;
}
