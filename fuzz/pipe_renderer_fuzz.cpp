// SPDX-License-Identifier: GPL-2.0-or-later
// Writes arbitrary article lines through the pipe renderer into a console and checks what
// must hold whatever the bytes: colours in range, the pages below the screen untouched, the
// cursor on the window, and the same picture from the same start.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "host/headless/headless_front_end.h"
#include "viewer/pipe_renderer.h"

namespace {

void fail(const char* what) {
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

struct Outcome {
  std::vector<velra::Cell> cells;
  velra::PipeState state;
  std::uint8_t attr = 0;
  int x = 0;
  int y = 0;
};

Outcome render(std::uint8_t start_attr, std::uint8_t start_x, velra::PipeState state,
               std::string_view text) {
  auto machine = std::make_unique<velra::HeadlessMachine>();
  machine->impl.record_frames = false;
  velra::Console& console = machine->console;
  console.set_text_color(start_attr & 0x0f);
  console.set_text_background(static_cast<std::uint8_t>(start_attr >> 4));
  console.goto_xy(1 + start_x % 80, 1 + (start_x >> 4) % 25);
  // A CR never reaches the renderer (it ends a line in the file), so it splits the text into
  // the article lines the viewer would draw one after another; a lone LF stays text.
  std::size_t from = 0;
  while (from <= text.size()) {
    std::size_t to = text.find('\r', from);
    if (to == std::string_view::npos) to = text.size();
    velra::render_pipe_line(console, state, text.substr(from, to - from));
    from = to + 1;
  }
  Outcome outcome;
  const auto cells = machine->display.cells();
  outcome.cells.assign(cells.begin(), cells.end());
  outcome.state = state;
  outcome.attr = console.text_attr();
  outcome.x = console.where_x();
  outcome.y = console.where_y();
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return -1;
  const velra::PipeState start{static_cast<std::uint8_t>(data[0] & 0x0f),
                               static_cast<std::uint8_t>((data[0] >> 4) & 0x07)};
  const std::string_view text(reinterpret_cast<const char*>(data + 3), size - 3);
  const Outcome first = render(data[1], data[2], start, text);
  const Outcome again = render(data[1], data[2], start, text);

  if (first.state.fg > 15 || first.state.bg > 7) fail("colour out of range");
  if (first.x < 1 || first.x > 80 || first.y < 1 || first.y > 25) fail("cursor off the window");
  const velra::Cell blank{};
  for (std::size_t i = 80 * 25; i < first.cells.size(); ++i) {
    if (!(first.cells[i] == blank)) fail("a cell below the window was written");
  }
  if (!text.empty() && text.find_first_not_of('|') == std::string_view::npos) {
    // Only bars: no code can start, so nothing but bars and blanks reach the cells.
    for (std::size_t i = 0; i < 80 * 25; ++i) {
      const std::uint8_t ch = first.cells[i].ch;
      if (ch != '|' && ch != ' ') fail("only bars were written");
    }
  }
  if (first.cells != again.cells || first.attr != again.attr || first.x != again.x ||
      first.y != again.y || first.state.fg != again.state.fg || first.state.bg != again.state.bg) {
    fail("two renders of the same line differ");
  }
  return 0;
}
