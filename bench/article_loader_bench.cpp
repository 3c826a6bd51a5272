// SPDX-License-Identifier: GPL-2.0-or-later
// How fast a viewing finds the last article of a large data file, against a plain memchr pass
// over the same bytes for line ends (the floor) and against grep finding the begin marker.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/dos_text_file.h"
#include "core/random_generator.h"
#include "ratio_reporter.h"
#include "viewer/article_loader.h"
#include "viewer/line_store.h"

extern char** environ;

namespace {

constexpr std::size_t target_bytes = 64u * 1024 * 1024 + 1;
constexpr const char* last_key = "the-last-article";

struct Pack {
  std::filesystem::path folder;
  std::string path;
  std::vector<char> bytes;  // the file's bytes in memory, for the floor
};

Pack& pack() {
  static Pack instance;
  return instance;
}

// Articles of 100-300 lines of 10-120 characters, with now and then a line too long for a slot
// or for a read, and free text between the blocks; the last block is the one looked for.
std::string generate_data() {
  velra::RandomGenerator random;
  random.set_seed(20261222);
  std::string data;
  data.reserve(target_bytes + 1024 * 1024);
  int article = 0;
  auto append_block = [&](const std::string& key) {
    data += "--^^--begin: " + key + "\r\n";
    const std::uint32_t lines = 100 + random.random(201);
    for (std::uint32_t i = 0; i < lines; ++i) {
      std::uint32_t length = 10 + random.random(111);
      if (random.random(50) == 0) length = 300;
      for (std::uint32_t c = 0; c < length; ++c) {
        data += static_cast<char>(c % 7 == 6 ? ' ' : 'a' + static_cast<char>(random.random(26)));
      }
      data += "\r\n";
    }
    data += "--^^--end: " + key + "\r\n";
  };
  while (data.size() < target_bytes) {
    append_block("article" + std::to_string(++article));
    data += "free text between the blocks\r\n";
  }
  append_block(last_key);
  return data;
}

// What velra's terminal does at every file call to hear Ctrl-C: a poll that does not wait on
// the keyboard (here an idle pipe).
void poll_keyboard(void* fd) {
  pollfd keyboard{*static_cast<int*>(fd), POLLIN, 0};
  benchmark::DoNotOptimize(::poll(&keyboard, 1, 0));
}

void load_last_article(benchmark::State& state, bool hear_keyboard) {
  auto file = std::make_unique<velra::DosTextFile>();
  int keyboard[2] = {-1, -1};
  if (hear_keyboard) {
    if (::pipe(keyboard) != 0) {
      state.SkipWithError("no pipe");
      return;
    }
    file->set_call_check(&poll_keyboard, &keyboard[0]);
  }
  velra::LineStore lines;
  if (!lines.allocate_slots()) {
    state.SkipWithError("no memory for the slots");
    return;
  }
  for (auto _ : state) {
    const velra::ArticleLoadResult result =
        velra::load_article(*file, pack().path.c_str(), lines, last_key);
    if (result.error != 0 || result.count < 100) state.SkipWithError("article not found");
    benchmark::DoNotOptimize(result);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(pack().bytes.size()));
  if (hear_keyboard) {
    ::close(keyboard[0]);
    ::close(keyboard[1]);
  }
}

void BM_LoadLastArticle(benchmark::State& state) {
  load_last_article(state, false);
}

void BM_LoadLastArticleHearingTheKeyboard(benchmark::State& state) {
  load_last_article(state, true);
}

// The floor: every carriage return found with memchr, nothing else done.
void BM_MemchrLineEnds(benchmark::State& state) {
  const std::vector<char>& bytes = pack().bytes;
  for (auto _ : state) {
    std::size_t lines = 0;
    const char* at = bytes.data();
    const char* end = bytes.data() + bytes.size();
    while (at < end) {
      const void* found = std::memchr(at, '\r', static_cast<std::size_t>(end - at));
      if (found == nullptr) break;
      at = static_cast<const char*>(found) + 1;
      ++lines;
    }
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(bytes.size()));
}

// grep sees LF-ended lines, so the CR belongs to the whole line it must match.
void BM_GrepBeginMarker(benchmark::State& state) {
  std::string pattern = std::string("--^^--begin: ") + last_key + "\r";
  std::string grep = "grep";
  std::string options = "-m1";
  std::string numbers = "-nxF";
  std::string e = "-e";
  std::vector<char*> argv = {grep.data(),    options.data(),     numbers.data(), e.data(),
                             pattern.data(), pack().path.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawnp(&pid, "grep", &actions, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError("grep could not be started");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("grep did not find the marker");
      break;
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(pack().bytes.size()));
}

BENCHMARK(BM_MemchrLineEnds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLastArticle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLastArticleHearingTheKeyboard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrepBeginMarker)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::string pattern = (std::filesystem::temp_directory_path() / "velra-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return 1;
  pack().folder = pattern;
  pack().path = (pack().folder / velra::data_file_name).string();
  {
    const std::string data = generate_data();
    std::ofstream(pack().path, std::ios::binary) << data;
    pack().bytes.assign(data.begin(), data.end());
  }
  std::printf("data file: %zu bytes\n", pack().bytes.size());

  velra::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  const auto& t = reporter.time;
  if (t.count("BM_MemchrLineEnds") && t.count("BM_LoadLastArticle")) {
    std::printf("loader speed / memchr floor: %.2f (goal at least 0.50)\n",
                t.at("BM_MemchrLineEnds") / t.at("BM_LoadLastArticle"));
  }
  if (t.count("BM_LoadLastArticleHearingTheKeyboard") && t.count("BM_LoadLastArticle")) {
    std::printf(
        "loader speed with / without a keyboard poll at every file call: %.2f (goal at "
        "least 0.95)\n",
        t.at("BM_LoadLastArticle") / t.at("BM_LoadLastArticleHearingTheKeyboard"));
  }
  if (t.count("BM_GrepBeginMarker") && t.count("BM_LoadLastArticle")) {
    std::printf("loader speed / grep -m1 -nxF: %.2f\n",
                t.at("BM_GrepBeginMarker") / t.at("BM_LoadLastArticle"));
  }
  std::error_code ignored;
  std::filesystem::remove_all(pack().folder, ignored);
  benchmark::Shutdown();
  return 0;
}
