#include "viewer/pipe_renderer.h"

namespace velra {

PipeCodeEffect pipe_code_effect(char first, char second, bool complete) {
  if (!complete) return PipeCodeEffect::none;
  if (first == 'B') {
    return second >= '0' && second <= '7' ? PipeCodeEffect::background : PipeCodeEffect::none;
  }
  if (second < '0' || second > '9') return PipeCodeEffect::none;
  const int number = (first - '0') * 10 + (second - '0');
  return number <= 15 ? PipeCodeEffect::foreground : PipeCodeEffect::none;
}

void render_pipe_line(Console& console, PipeState& state, std::string_view line) {
  read_pipe_line(
      line,
      [&](std::size_t, char first, char second, bool complete) {
        switch (pipe_code_effect(first, second, complete)) {
          case PipeCodeEffect::foreground:
            state.fg = static_cast<std::uint8_t>((first - '0') * 10 + (second - '0'));
            break;
          case PipeCodeEffect::background:
            state.bg = static_cast<std::uint8_t>(second - '0');
            break;
          case PipeCodeEffect::none:
            break;
        }
        // Even a swallowed code re-applies the state, which clears the blink bit.
        console.set_text_color(state.fg);
        console.set_text_background(state.bg);
      },
      [&](std::size_t at) { console.write_char(static_cast<std::uint8_t>(line[at])); });
}

}  // namespace velra
