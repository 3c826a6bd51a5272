// SPDX-License-Identifier: GPL-2.0-or-later
// How long velra-pack check takes on a 64 MiB data file: the file rules against velra's own
// scan of the same file (one pass of its reader, as a viewing of a missing key makes), and the
// stale-text rule, which draws every scroll position of every listed article: in process, the
// rule alone drawn as now and as before, and the velra-pack program itself as a writer runs it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/index_file.h"
#include "core/dos_text_file.h"
#include "core/random_generator.h"
#include "pack/data_file_rules.h"
#include "pack/pack_check.h"
#include "pack/stale_text_rule.h"
#include "ratio_reporter.h"
#include "viewer/article_loader.h"
#include "viewer/line_store.h"

extern char** environ;

namespace {

constexpr std::size_t target_bytes = 64u * 1024 * 1024;
constexpr int listed_articles = 50;
constexpr int listed_lines = 1199;

struct Packs {
  std::filesystem::path root;
  std::string big;    // 64 MiB data file, 50 listed articles of 1199 lines among unlisted blocks
  std::string small;  // one listed article of 1199 lines
};

Packs& packs() {
  static Packs instance;
  return instance;
}

// A line of prose with a colour code now and then, most of them short of the right edge.
void append_line(velra::RandomGenerator& random, std::string& data) {
  if (random.random(8) == 0) data += "|1" + std::to_string(random.random(6));
  const std::uint32_t length = 10 + random.random(66);
  for (std::uint32_t c = 0; c < length; ++c) {
    data += static_cast<char>(c % 7 == 6 ? ' ' : 'a' + static_cast<char>(random.random(26)));
  }
  data += "\r\n";
}

void append_block(velra::RandomGenerator& random, std::string& data, const std::string& key,
                  std::uint32_t lines) {
  data += "--^^--begin: " + key + "\r\n";
  for (std::uint32_t i = 0; i < lines; ++i) append_line(random, data);
  data += "--^^--end: " + key + "\r\n";
}

void write_pack(const std::filesystem::path& folder, int listed, std::size_t bytes) {
  std::filesystem::create_directories(folder);
  velra::RandomGenerator random;
  random.set_seed(20261224);
  std::string index;
  std::string data;
  data.reserve(bytes + 1024 * 1024);
  // Unlisted blocks fill the file; a listed one comes at even steps through it.
  const std::size_t step = bytes / static_cast<std::size_t>(listed);
  int next_listed = 1;
  int unlisted = 0;
  while (data.size() < bytes || next_listed <= listed) {
    if (next_listed <= listed && data.size() >= step * static_cast<std::size_t>(next_listed - 1)) {
      const std::string key = "listed" + std::to_string(next_listed++);
      index += "A writer\r\nAn article\r\n" + key + "\r\n";
      append_block(random, data, key, listed_lines);
    } else {
      append_block(random, data, "unlisted" + std::to_string(++unlisted), 100 + random.random(201));
    }
    data += "free text between the blocks\r\n";
  }
  std::ofstream(folder / velra::index_file_name, std::ios::binary) << index;
  std::ofstream(folder / velra::data_file_name, std::ios::binary) << data;
}

void run_check(benchmark::State& state, const std::string& folder, bool stale_text) {
  velra::pack::CheckOptions options;
  options.stale_text = stale_text;
  std::size_t draws = 0;
  for (auto _ : state) {
    const velra::pack::CheckReport report = velra::pack::check_pack(folder, options);
    if (!report.readable) state.SkipWithError(report.failure.c_str());
    draws = report.stale_text_draws;
    benchmark::DoNotOptimize(report.diagnostics.data());
  }
  state.counters["draws"] = static_cast<double>(draws);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(std::filesystem::file_size(
                              std::filesystem::path(folder) / velra::data_file_name)));
}

void BM_VelraScan(benchmark::State& state) {
  auto file = std::make_unique<velra::DosTextFile>();
  velra::LineStore lines;
  if (!lines.allocate_slots()) state.SkipWithError("no memory for the slots");
  const std::string path = packs().big + "/" + velra::data_file_name;
  for (auto _ : state) {
    // A key no block has: velra reads every line of the file looking for it.
    const velra::ArticleLoadResult result =
        velra::load_article(*file, path.c_str(), lines, "no-such-article");
    if (result.error != 0) state.SkipWithError("data file unreadable");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

void BM_CheckFileRules(benchmark::State& state) {
  run_check(state, packs().big, false);
}

void BM_CheckWithStaleText(benchmark::State& state) {
  run_check(state, packs().big, true);
}

void BM_CheckOneArticleFileRules(benchmark::State& state) {
  run_check(state, packs().small, false);
}

void BM_CheckOneArticleWithStaleText(benchmark::State& state) {
  run_check(state, packs().small, true);
}

// The rule alone on one article, drawn the way it is now (once over marked cells) and the way
// it was (every screen twice), for the gain in one run.
void stale_text_alone(benchmark::State& state, velra::pack::StaleTextDraws draws) {
  const std::string path = packs().small + "/" + velra::data_file_name;
  const std::vector<std::string> keys = {"listed1"};
  const velra::pack::DataFileCheck data = velra::pack::check_data_file(path, path, keys);
  for (auto _ : state) {
    velra::pack::FileDiagnostics out;
    const auto stale = velra::pack::check_stale_text(path, keys, data.blocks, out, draws);
    benchmark::DoNotOptimize(out.list.data());
    state.counters["draws"] = static_cast<double>(stale.draws);
  }
  state.counters["lines"] = listed_lines;
}

void BM_StaleTextOverMarks(benchmark::State& state) {
  stale_text_alone(state, velra::pack::StaleTextDraws::once_over_marks);
}

void BM_StaleTextDrawnTwice(benchmark::State& state) {
  stale_text_alone(state, velra::pack::StaleTextDraws::twice);
}

// velra-pack check as a writer runs it, on the 64 MiB pack, with and without the stale-text
// rule: the difference over the listed articles' lines is the rule's cost a line.
void run_velra_pack(benchmark::State& state, std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  for (auto _ : state) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) > 1) {
      state.SkipWithError("velra-pack check did not run");
      return;
    }
  }
}

void BM_VelraPackCheck(benchmark::State& state) {
  run_velra_pack(state, {VELRA_PACK_BINARY, "check", "--color=never", packs().big});
}

void BM_VelraPackCheckFileRules(benchmark::State& state) {
  run_velra_pack(state,
                 {VELRA_PACK_BINARY, "check", "--color=never", "--no-stale-text", packs().big});
}

BENCHMARK(BM_VelraScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckFileRules)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckWithStaleText)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CheckOneArticleFileRules)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckOneArticleWithStaleText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StaleTextOverMarks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StaleTextDrawnTwice)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VelraPackCheckFileRules)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_VelraPackCheck)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::string pattern = (std::filesystem::temp_directory_path() / "velra-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return 1;
  packs().root = pattern;
  packs().big = (packs().root / "big").string();
  packs().small = (packs().root / "small").string();
  write_pack(packs().big, listed_articles, target_bytes);
  write_pack(packs().small, 1, 0);
  std::printf("data file: %ju bytes, %d listed articles of %d lines\n",
              static_cast<std::uintmax_t>(std::filesystem::file_size(
                  std::filesystem::path(packs().big) / velra::data_file_name)),
              listed_articles, listed_lines);

  velra::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  const auto& t = reporter.time;
  if (t.count("BM_VelraScan") && t.count("BM_CheckFileRules")) {
    std::printf("file rules / velra's own scan of the file: %.2f (goal: at most 1.20)\n",
                t.at("BM_CheckFileRules") / t.at("BM_VelraScan"));
  }
  if (t.count("BM_CheckWithStaleText") && t.count("BM_CheckFileRules")) {
    const double stale_ms = t.at("BM_CheckWithStaleText") - t.at("BM_CheckFileRules");
    const double draws = reporter.counters["BM_CheckWithStaleText"]["draws"];
    std::printf("stale text over %d articles of %d lines: %.0f ms, %.0f draws, %.1f us a draw\n",
                listed_articles, listed_lines, stale_ms, draws, 1000.0 * stale_ms / draws);
  }
  if (t.count("BM_CheckOneArticleWithStaleText") && t.count("BM_CheckOneArticleFileRules")) {
    std::printf("stale text for one article of %d lines: %.1f ms (file rules %.2f ms)\n",
                listed_lines,
                t.at("BM_CheckOneArticleWithStaleText") - t.at("BM_CheckOneArticleFileRules"),
                t.at("BM_CheckOneArticleFileRules"));
  }
  if (t.count("BM_StaleTextOverMarks") && t.count("BM_StaleTextDrawnTwice")) {
    std::printf(
        "stale text alone, a line: %.1f us drawn once over marks, %.1f us drawn twice "
        "(goal: at most 10 us)\n",
        1000.0 * t.at("BM_StaleTextOverMarks") / listed_lines,
        1000.0 * t.at("BM_StaleTextDrawnTwice") / listed_lines);
  }
  if (t.count("BM_VelraPackCheck") && t.count("BM_VelraPackCheckFileRules")) {
    const double lines = static_cast<double>(listed_articles) * listed_lines;
    std::printf(
        "velra-pack check as a process: %.0f ms, %.0f ms without stale text; the rule "
        "%.1f us an article line (goal: at most 10 us)\n",
        t.at("BM_VelraPackCheck"), t.at("BM_VelraPackCheckFileRules"),
        1000.0 * (t.at("BM_VelraPackCheck") - t.at("BM_VelraPackCheckFileRules")) / lines);
  }
  std::error_code ignored;
  std::filesystem::remove_all(packs().root, ignored);
  benchmark::Shutdown();
  return 0;
}
