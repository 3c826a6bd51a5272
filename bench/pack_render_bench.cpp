// SPDX-License-Identifier: GPL-2.0-or-later
// velra-pack's drawing against Debian's ansilove, each as the program a writer runs, in one
// run: render to PNG of a 10,000-line article (velra-pack's loader keeps 1199 lines of an
// article, as velra does, so it draws 1199; ansilove draws all 10,000 of the same text, and
// the first 1199 too, for time a line drawn); import of a 1 MB ANSI file beside ansilove
// drawing that file; render --ans of the article beside ansilove drawing what it wrote. The
// in-process drawing of all 10,000 lines stays as the library's own figure.
#include <benchmark/benchmark.h>
#include <fcntl.h>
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

// Builds its inputs once in a temporary folder, times programs over them and prints the ratios.
// main fills the record that scratch() hands out, since the benchmarks take no inputs as
// arguments, and must do so before RunSpecifiedBenchmarks. All but the in-process benchmark go
// through run(), so their times hold process start, file reading and writing as well as drawing.
// RatioReporter gathers the times by function name for main to compare. BM_AnsiloveOfTheAns reads
// what BM_VelraPackRenderAns wrote, so their order of registration must stand.
extern char** environ;

namespace {

constexpr int line_count = 10000;
// This count both cuts kept.txt and divides the times per line, so it has to match the loader's
// limit, or the two tools are compared over different lines.
constexpr int lines_velra_keeps = 1199;
constexpr std::size_t art_bytes = 1024 * 1024;

struct Scratch {
  std::filesystem::path folder;
  std::vector<std::string> lines;
  std::string text_path;       // the article's 10,000 lines as plain text
  std::string kept_text_path;  // its first 1199 lines
  std::string pack;            // a pack holding it as the article "plain"
  std::string art_path;        // 1 MB of ANSI art
  std::string written_ans;     // what render --ans wrote, for ansilove
};

Scratch& scratch() {
  static Scratch s;
  return s;
}

// Words of prose, filled to at most 79 columns so that neither tool wraps a line.
std::vector<std::string> plain_lines() {
  // The 14 passed to random below is the count of these words; the two must change together.
  static const char* const words[] = {"the", "lock",  "keeper", "heard", "a",     "modem", "sing",
                                      "at",  "night", "over",   "canal", "water", "and",   "slept"};
  velra::RandomGenerator random;
  std::vector<std::string> lines;
  for (int n = 0; n < line_count; ++n) {
    std::string line;
    for (;;) {
      const std::string word = words[random.random(14)];
      // The 1 is for the joining space and is counted for a first word too. A line of 74 takes
      // "lock" (74 + 4 + 1 = 79) but ends at "heard" (80), and that word is dropped, not carried
      // over. As the longest word has 6 letters, lines come out 73 to 79 long.
      if (line.size() + word.size() + 1 > 79) break;
      line += (line.empty() ? "" : " ") + word;
    }
    lines.push_back(line);
  }
  return lines;
}

// ANSI art as editors save it: rows of 80 cells in runs of colour, blocks and shades among
// words, CR LF after each row.
std::string ansi_art(std::size_t bytes) {
  static const char glyphs[] = {' ',    ' ',    'a',    'e',    'o',    '\xb0', '\xb1', '\xb2',
                                '\xdb', '\xdc', '\xdf', '\xc4', '\xcd', '|',    '1',    'x'};
  velra::RandomGenerator random;
  random.set_seed(1985);
  std::string art = "\x1b[0m";
  // The size is tested only between rows, so the art ends on a whole row and can run past the
  // asked size by part of one.
  while (art.size() < bytes) {
    for (int column = 0; column < 79; ++column) {
      // A draw of 0 changes the colour: further draws of 1, 4 and 2 give ESC[1;34;42m, bold blue
      // on green. It holds until the next change or the reset that ends the row.
      if (random.random(10) == 0) {
        art += "\x1b[" + std::to_string(random.random(2)) + ";3" +
               std::to_string(random.random(8)) + ";4" + std::to_string(random.random(8)) + "m";
      }
      // sizeof gives the number of glyphs because each is one byte. The space is listed twice, so
      // it has two chances in the table where the others have one.
      art += glyphs[random.random(sizeof glyphs)];
    }
    art += "\x1b[0m\r\n";
  }
  return art;
}

// Runs a program to its end; false (and the benchmark skipped) when it cannot be run or fails.
bool run(benchmark::State& state, std::vector<std::string> args, const std::string& folder = "") {
  // The spawn wants writable char pointers, hence args by value. The pointers lead into its
  // strings, so args must stay unchanged until the program is started.
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child carries out these actions in the order added: first the change of folder, then
  // output and errors to /dev/null, which keeps the cost of a terminal out of the time.
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error number itself. Nonzero means there is no child to wait for, so
  // waitpid must not be reached.
  if (spawned != 0) {
    state.SkipWithError(
        (args[0] + " cannot be run (ansilove: the Debian package ansilove)").c_str());
    return false;
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // WEXITSTATUS has a meaning only after WIFEXITED, so a child ended by a signal fails on the
  // first test alone. On false the callers return at once, which leaves the timing loop.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    state.SkipWithError((args[0] + " failed").c_str());
    return false;
  }
  return true;
}

// Needs the folder already set in scratch(); with an empty folder the path would be relative to
// the current directory.
std::string out_file(const char* name) {
  return (scratch().folder / name).string();
}

void BM_VelraPackRenderInProcess(benchmark::State& state) {
  const std::string out = out_file("in-process.png");
  for (auto _ : state) {
    const auto cells = velra::pack::draw_article_cells(scratch().lines, 0);
    const auto png = velra::pack::article_to_png(cells, false);
    // The temporary stream closes at the end of the statement, so writing the PNG out is part of
    // each pass.
    std::ofstream(out, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    benchmark::DoNotOptimize(png.data());
  }
  state.counters["lines"] = line_count;
}

void BM_VelraPackRender(benchmark::State& state) {
  for (auto _ : state) {
    if (!run(state, {VELRA_PACK_BINARY, "render", scratch().pack, "plain", out_file("pack.png")})) {
      return;
    }
  }
  state.counters["lines"] = lines_velra_keeps;
}

void BM_Ansilove(benchmark::State& state) {
  for (auto _ : state) {
    if (!run(state, {"ansilove", "-q", "-b", "9", "-t", "ans", "-c", "80", "-o",
                     out_file("ansilove.png"), scratch().text_path})) {
      return;
    }
  }
  state.counters["lines"] = line_count;
}

void BM_AnsiloveKeptLines(benchmark::State& state) {
  for (auto _ : state) {
    if (!run(state, {"ansilove", "-q", "-b", "9", "-t", "ans", "-c", "80", "-o",
                     out_file("ansilove-kept.png"), scratch().kept_text_path})) {
      return;
    }
  }
  state.counters["lines"] = lines_velra_keeps;
}

void BM_VelraPackImport(benchmark::State& state) {
  const std::filesystem::path written = scratch().folder / "art.txt";
  for (auto _ : state) {
    // The art.txt of an earlier pass is removed with the clock stopped, so that each pass starts
    // without one. If there is none, remove returns false and does not throw.
    state.PauseTiming();
    std::filesystem::remove(written);
    state.ResumeTiming();
    if (!run(state, {VELRA_PACK_BINARY, "import", "--color=never", scratch().art_path},
             scratch().folder.string())) {
      return;
    }
  }
}

void BM_AnsiloveOfTheArt(benchmark::State& state) {
  for (auto _ : state) {
    if (!run(state, {"ansilove", "-q", "-b", "9", "-o", out_file("art.png"), scratch().art_path})) {
      return;
    }
  }
}

void BM_VelraPackRenderAns(benchmark::State& state) {
  for (auto _ : state) {
    if (!run(state, {VELRA_PACK_BINARY, "render", "--ans", scratch().pack, "plain",
                     scratch().written_ans})) {
      return;
    }
  }
  state.counters["lines"] = lines_velra_keeps;
}

void BM_AnsiloveOfTheAns(benchmark::State& state) {
  for (auto _ : state) {
    if (!run(state,
             {"ansilove", "-q", "-b", "9", "-o", out_file("written.png"), scratch().written_ans})) {
      return;
    }
  }
  state.counters["lines"] = lines_velra_keeps;
}

// Wall time has to decide the number of passes: a child's work does not show in this process's CPU
// time. The unit matters too, since main's arithmetic takes the times as milliseconds.
BENCHMARK(BM_VelraPackRenderInProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VelraPackRender)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Ansilove)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AnsiloveKeptLines)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VelraPackImport)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AnsiloveOfTheArt)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VelraPackRenderAns)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AnsiloveOfTheAns)->Unit(benchmark::kMillisecond)->UseRealTime();

void write_pack() {
  std::filesystem::create_directories(scratch().pack);
  // The third line is the article's name. The same "plain" stands in the begin and end marks and
  // in the arguments of render, and they must agree.
  std::ofstream(std::filesystem::path(scratch().pack) / "velra01.ndx", std::ios::binary)
      << "a writer\r\nten thousand lines\r\nplain\r\n";
  std::ofstream data(std::filesystem::path(scratch().pack) / "velra01.dat", std::ios::binary);
  data << "--^^--begin: plain\r\n";
  for (const auto& line : scratch().lines) data << line << "\r\n";
  data << "--^^--end: plain\r\n";
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::string pattern = (std::filesystem::temp_directory_path() / "velra-bench-XXXXXX").string();
  // mkdtemp writes the unique name over the X's in place, so pattern must be writable and names
  // the real folder only after this call.
  if (::mkdtemp(pattern.data()) == nullptr) return 1;
  Scratch& s = scratch();
  s.folder = pattern;
  s.lines = plain_lines();
  s.text_path = out_file("plain.txt");
  s.kept_text_path = out_file("kept.txt");
  s.pack = out_file("pack");
  s.art_path = out_file("art.ans");
  s.written_ans = out_file("written.ans");
  {
    // The enclosing block closes both streams, and so flushes them, before a child process reads
    // the files.
    std::ofstream text(s.text_path, std::ios::binary);
    std::ofstream kept(s.kept_text_path, std::ios::binary);
    for (int n = 0; n < line_count; ++n) {
      text << s.lines[static_cast<std::size_t>(n)] << "\r\n";
      if (n < lines_velra_keeps) kept << s.lines[static_cast<std::size_t>(n)] << "\r\n";
    }
  }
  write_pack();
  const std::string art = ansi_art(art_bytes);
  std::ofstream(s.art_path, std::ios::binary) << art;
  std::printf("%d lines of plain text, at most 79 columns; %zu bytes of ANSI art\n", line_count,
              art.size());

  velra::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto& t = reporter.time;
  // Milliseconds times 1000 over lines gives microseconds a line: 119.9 ms over 1199 lines is 100
  // us.
  const auto per_line = [&](const char* name, int lines) { return 1000.0 * t.at(name) / lines; };
  // A benchmark filtered out or skipped with an error has no entry in t, and at() would throw for
  // it, so the whole result line is left out.
  if (t.count("BM_VelraPackRender") && t.count("BM_Ansilove") && t.count("BM_AnsiloveKeptLines")) {
    std::printf(
        "render to PNG, as processes, a line drawn: velra-pack %.1f us (%d lines), ansilove %.1f "
        "us "
        "(%d lines), %.1f us (the same %d lines); ansilove / velra-pack over the same lines: "
        "%.2f (goal at least 1.00)\n",
        per_line("BM_VelraPackRender", lines_velra_keeps), lines_velra_keeps,
        per_line("BM_Ansilove", line_count), line_count,
        per_line("BM_AnsiloveKeptLines", lines_velra_keeps), lines_velra_keeps,
        t.at("BM_AnsiloveKeptLines") / t.at("BM_VelraPackRender"));
  }
  // The ratio is ansilove's time over velra-pack's: 30 ms against 20 ms prints 1.50, and above 1
  // velra-pack took less time.
  if (t.count("BM_VelraPackImport") && t.count("BM_AnsiloveOfTheArt")) {
    std::printf("1 MB of ANSI art: velra-pack import %.1f ms, ansilove to PNG %.1f ms (%.2f)\n",
                t.at("BM_VelraPackImport"), t.at("BM_AnsiloveOfTheArt"),
                t.at("BM_AnsiloveOfTheArt") / t.at("BM_VelraPackImport"));
  }
  if (t.count("BM_VelraPackRenderAns") && t.count("BM_AnsiloveOfTheAns")) {
    std::printf(
        "render --ans of the %d-line article (%d lines drawn): %.1f ms; ansilove of what it "
        "wrote to PNG: %.1f ms (%.2f)\n",
        line_count, lines_velra_keeps, t.at("BM_VelraPackRenderAns"), t.at("BM_AnsiloveOfTheAns"),
        t.at("BM_AnsiloveOfTheAns") / t.at("BM_VelraPackRenderAns"));
  }
  // With an error code remove_all reports a failure instead of throwing, so a folder that cannot
  // be removed does not spoil a finished run.
  std::error_code ignored;
  std::filesystem::remove_all(s.folder, ignored);
  benchmark::Shutdown();
  return 0;
}
