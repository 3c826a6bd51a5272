// SPDX-License-Identifier: GPL-2.0-or-later
// The real velra on the shipped pack, on a pseudo-terminal whose reader drains it at 10 KB/s,
// 50 KB/s and as fast as it can, one after another in this one run. For each rate: the wall
// time of the fade out when Enter opens an article, of Enter until the article is at rest, of
// Esc back until the menu is at rest, of the exit show, and from the start to the menu at rest
// (the intro), each as a ratio against the unthrottled run; the time from a key in the menu to
// the last byte of its frame on the wire; Ctrl-C during the fade until the last byte of the way
// out on the wire; whether each final screen is the unthrottled run's cell for cell. Also a
// terminal that never answers, one that loses one answer, and a one-line scroll against less
// -R. With `--against VELRA`, the same table for another velra (an earlier build) in the same
// run.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/slow_terminal.h"

namespace {

using velra::testing::SlowTerminal;

constexpr std::int64_t second_us = 1'000'000;
constexpr std::int64_t rest_us = 600'000;  // no byte for this long: the screen is at rest
// The intro shows the menu, then holds still for 3 s before it takes keys: the menu is at rest
// only after a quiet longer than that.
constexpr std::int64_t intro_rest_us = 3'500'000;

bool in_menu(const SlowTerminal& t) {
  return t.screen_shows("articles") && t.screen_shows("read well");
}
bool in_viewer(const SlowTerminal& t) {
  return t.row_text(0).starts_with("══════════");
}

struct Run {
  const char* name = "";
  SlowTerminal::Options options;
  bool ok = true;
  double start_ms = 0, fade_ms = 0, enter_ms = 0, esc_ms = 0, exit_ms = 0;
  double key_first_ms = 0, key_whole_ms = 0;  // the slowest of the keys tried
  double ctrl_c_ms = 0;
  std::string failure;
  std::size_t bytes = 0, frames = 0;
  std::unique_ptr<SlowTerminal> terminal;
  std::vector<std::vector<velra::terminal::testing::ModelCell>> screens;  // viewer, menu, exit
};

std::vector<velra::terminal::testing::ModelCell> grab(const SlowTerminal& t, int first_row) {
  std::vector<velra::terminal::testing::ModelCell> cells;
  for (int row = first_row; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) cells.push_back(t.screen().at(row, column));
  }
  return cells;
}

bool same(const std::vector<velra::terminal::testing::ModelCell>& a,
          const std::vector<velra::terminal::testing::ModelCell>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!SlowTerminal::looks_same(a[i], b[i])) return false;
  }
  return true;
}

double ms(std::int64_t us) {
  return static_cast<double>(us) / 1000.0;
}

// Ctrl-C 300 ms into the fade that Enter starts, until the way out's last byte is on the wire.
double ctrl_c_in_fade_ms(const char* velra, const SlowTerminal::Options& options) {
  SlowTerminal t(velra, VELRA_PACK, options);
  if (!t.run_until([&] { return in_menu(t); }, 30 * second_us) ||
      !t.run_until_quiet(intro_rest_us, 30 * second_us)) {
    return -1;
  }
  const std::int64_t enter = t.send("\r");
  t.run_until([&] { return t.now_us() >= enter + 300'000; }, second_us);
  const std::int64_t sent = t.send("\x03");
  if (!t.run_until_exit(60 * second_us)) return -1;
  return ms(t.arrivals().back().wire_us - sent);
}

void run(Run& r, const char* velra) {
  r.terminal = std::make_unique<SlowTerminal>(velra, VELRA_PACK, r.options);
  SlowTerminal& t = *r.terminal;
  const auto fail = [&](const char* what) {
    std::fprintf(stderr, "%s, %s: %s after %zu frames, %zu bytes; the screen shows:\n", velra,
                 r.name, what, t.frames(), t.bytes());
    r.failure = what;
    for (int row = 0; row < 25; ++row) std::fprintf(stderr, "|%s|\n", t.row_text(row).c_str());
    r.ok = false;
  };
  if (!t.run_until([&] { return in_menu(t); }, 30 * second_us) ||
      !t.run_until_quiet(intro_rest_us, 30 * second_us)) {
    return fail("the menu never came to rest");
  }
  r.start_ms = ms(t.last_byte_us());

  // Down and Up in the menu, at rest: the key's frame.
  for (int i = 0; i < 3; ++i) {
    for (const char* key : {"\x1b[B", "\x1b[A"}) {
      const std::int64_t sent = t.send(key);
      t.run_until_quiet(rest_us, 10 * second_us);
      const auto first = t.first_frame_after(sent, false);
      const auto whole = t.first_frame_after(sent, true);
      if (!first || !whole) return fail("a key in the menu drew nothing");
      r.key_first_ms = std::max(r.key_first_ms, ms(first->time_us - sent));
      r.key_whole_ms = std::max(r.key_whole_ms, ms(whole->wire_us - sent));
    }
  }

  std::int64_t sent = t.send("\x1b[B\r");  // the second article
  // The fade is over on the terminal once the menu gives way to the next screen.
  if (!t.run_until([&] { return !in_menu(t); }, 20 * second_us)) {
    return fail("the fade out never ended");
  }
  r.fade_ms = ms(t.last_byte_us() - sent);
  std::optional<std::int64_t> settled;
  if (!t.run_until([&] { return in_viewer(t); }, 20 * second_us) ||
      !(settled = t.run_until_settled(rest_us, 20 * second_us))) {
    return fail("the article never came to rest");
  }
  r.enter_ms = ms(*settled - sent);
  r.screens.push_back(grab(t, 0));

  sent = t.send("\x1b");
  if (!t.run_until([&] { return in_menu(t); }, 20 * second_us) ||
      !(settled = t.run_until_settled(rest_us, 20 * second_us))) {
    return fail("the menu never came back");
  }
  r.esc_ms = ms(*settled - sent);
  r.screens.push_back(grab(t, 0));

  sent = t.send("\x1b");
  const auto status = t.run_until_exit(120 * second_us);
  if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
    return fail("the exit show did not end with status 0");
  }
  r.exit_ms = ms(t.last_byte_us() - sent);
  // The exit picture is one of two, chosen by the clock: only the credits below it compare.
  r.screens.push_back(grab(t, 17));
  r.bytes = t.bytes();
  r.frames = t.frames();
  r.ctrl_c_ms = ctrl_c_in_fade_ms(velra, r.options);
}

// The article as `less -R` gets it: the pack's pipe colours as 24-bit SGRs.
std::string article_for_less() {
  static constexpr unsigned char vga[16][3] = {
      {0, 0, 0},     {0, 0, 170},     {0, 170, 0},    {0, 170, 170},  {170, 0, 0},   {170, 0, 170},
      {170, 85, 0},  {170, 170, 170}, {85, 85, 85},   {85, 85, 255},  {85, 255, 85}, {85, 255, 255},
      {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255}};
  std::FILE* in = std::fopen(VELRA_PACK "/source/keys.txt", "rb");
  if (in == nullptr) return {};
  std::string text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) text.append(buffer, n);
  std::fclose(in);
  text = text.substr(text.find("\n\n") + 2);  // past the title and author header
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '|' && i + 2 < text.size() &&
        std::isdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isdigit(static_cast<unsigned char>(text[i + 2]))) {
      const int code = (text[i + 1] - '0') * 10 + (text[i + 2] - '0');
      const auto& rgb = vga[(code < 16 ? code : code - 16) & 15];
      out += "\x1b[" + std::string(code < 16 ? "38" : "48") + ";2;" + std::to_string(rgb[0]) + ";" +
             std::to_string(rgb[1]) + ";" + std::to_string(rgb[2]) + "m";
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The bytes each Down costs once the screen is at rest, one count per step.
std::vector<std::size_t> one_line_scroll_bytes(SlowTerminal& t, int steps, const char* down) {
  std::vector<std::size_t> counts;
  t.run_until_settled(rest_us, 20 * second_us);
  for (int i = 0; i < steps; ++i) {
    const std::size_t before = t.bytes();
    t.send(down);
    t.run_until_settled(rest_us, 20 * second_us);
    counts.push_back(t.bytes() - before);
  }
  return counts;
}

void compare_one_line_scroll() {
  SlowTerminal velra(VELRA_BINARY, VELRA_PACK, {});
  velra.run_until([&] { return in_menu(velra); }, 30 * second_us);
  velra.run_until_settled(rest_us, 30 * second_us);
  velra.send("\x1b[B\r");
  velra.run_until([&] { return in_viewer(velra); }, 30 * second_us);
  // The viewer shows 21 of the article's lines, less 24: the steps that bring in the same
  // lines (25 on) are compared.
  constexpr int steps = 8;
  std::vector<std::size_t> velra_bytes = one_line_scroll_bytes(velra, 3 + steps, "\x1b[B");
  velra_bytes.erase(velra_bytes.begin(), velra_bytes.begin() + 3);

  const std::string path = "/tmp/velra-slow-link-keys." + std::to_string(::getpid()) + ".txt";
  if (std::FILE* out = std::fopen(path.c_str(), "wb")) {
    const std::string text = article_for_less();
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
  }
  SlowTerminal less("/usr/bin/less", "/tmp", {}, {"-R", path});
  less.run_until_quiet(rest_us, 10 * second_us);
  const std::vector<std::size_t> less_bytes =
      one_line_scroll_bytes(less, steps, "j");  // less puts the keypad in application mode
  std::remove(path.c_str());
  std::printf("one-line scrolls in the article at 24-bit colour, lines 25 to %d coming in:\n",
              24 + steps);
  std::size_t velra_total = 0;
  std::size_t less_total = 0;
  for (int i = 0; i < steps; ++i) {
    const auto step = static_cast<std::size_t>(i);
    std::printf("  line %d: velra %3zu bytes, less -R %3zu bytes (%.2f times)\n", 25 + i,
                velra_bytes[step], less_bytes[step],
                static_cast<double>(velra_bytes[step]) / static_cast<double>(less_bytes[step]));
    velra_total += velra_bytes[step];
    less_total += less_bytes[step];
  }
  std::printf("  all: velra %zu bytes, less -R %zu bytes (%.2f times; goal at most 2)\n",
              velra_total, less_total,
              static_cast<double>(velra_total) / static_cast<double>(less_total));
}

}  // namespace

// With "scroll", only the one-line scroll is compared.
int main(int argc, char** argv) {
  // Each row as it comes, beside the failures on stderr.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (argc > 1 && std::string(argv[1]) == "scroll") {
    compare_one_line_scroll();
    return 0;
  }
  const char* velra = VELRA_BINARY;
  const char* against = argc > 2 && std::string(argv[1]) == "--against" ? argv[2] : nullptr;
  const auto losing = [](double rate, std::size_t answer) {
    SlowTerminal::Options o = SlowTerminal::link(rate);
    o.lost_answers = {answer};
    return o;
  };
  const std::pair<const char*, SlowTerminal::Options> links[] = {
      {"unthrottled", SlowTerminal::link(0)},
      {"first answer lost", losing(0, 0)},
      {"a middle answer lost", losing(0, 6)},
      {"never answers", SlowTerminal::link(0, false)},
      {"50 KB/s", SlowTerminal::link(50'000)},
      {"10 KB/s", SlowTerminal::link(10'000)},
      {"10 KB/s, 1st lost", losing(10'000, 0)},
      {"10 KB/s, no answers", SlowTerminal::link(10'000, false)}};
  for (const char* binary : {velra, against}) {
    if (binary == nullptr) continue;
    std::vector<Run> runs(std::size(links));
    for (std::size_t i = 0; i < runs.size(); ++i) {
      runs[i].name = links[i].first;
      runs[i].options = links[i].second;
    }
    for (Run& r : runs) run(r, binary);
    // A row that failed is shown as such (an earlier build may fail where this one does not);
    // without the unthrottled row there is nothing to compare with.
    if (!runs.front().ok) return 1;
    const Run& base = runs.front();
    std::fflush(stderr);
    std::printf(
        "%s on an 80x25 pseudo-terminal at 24-bit colour; times in ms, (ratio to unthrottled); "
        "goal at 10 KB/s: every ratio under 1.5, a key's frame within 250 ms; Enter after a lost "
        "answer at most 1.1; Ctrl-C in a fade within 500 ms\n",
        binary);
    std::printf("%-20s %15s %15s %15s %15s %15s %15s %9s %9s %9s %8s %6s %s\n", "link", "to menu",
                "fade out", "enter", "esc back", "enter+esc", "exit show", "key 1st", "key wire",
                "ctrl-c", "bytes", "frames", "same screens");
    for (const Run& r : runs) {
      if (!r.ok) {
        std::printf("%-20s failed: %s\n", r.name, r.failure.c_str());
        continue;
      }
      const auto cell = [](double value, double against_ms) {
        char text[32];
        std::snprintf(text, sizeof text, "%7.0f (%4.2f)", value, value / against_ms);
        return std::string(text);
      };
      std::string screens;
      const char* names[] = {"viewer", "menu", "credits"};
      for (std::size_t i = 0; i < r.screens.size() && i < base.screens.size(); ++i) {
        if (!same(r.screens[i], base.screens[i])) screens += std::string(" ") + names[i];
      }
      screens = screens.empty() ? "yes" : "NO:" + screens;
      std::printf("%-20s %15s %15s %15s %15s %15s %15s %9.1f %9.1f %9.0f %8zu %6zu %s\n", r.name,
                  cell(r.start_ms, base.start_ms).c_str(), cell(r.fade_ms, base.fade_ms).c_str(),
                  cell(r.enter_ms, base.enter_ms).c_str(), cell(r.esc_ms, base.esc_ms).c_str(),
                  cell(r.enter_ms + r.esc_ms, base.enter_ms + base.esc_ms).c_str(),
                  cell(r.exit_ms, base.exit_ms).c_str(), r.key_first_ms, r.key_whole_ms,
                  r.ctrl_c_ms, r.bytes, r.frames, screens.c_str());
    }
  }
  compare_one_line_scroll();
  return 0;
}
