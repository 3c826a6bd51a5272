// SPDX-License-Identifier: GPL-2.0-or-later
#include "viewer/pipe_renderer.h"

namespace velra {

// Turns a line's colour codes into changes of the caller's pipe state and writes the remaining
// characters. read_pipe_line splits the line, pipe_code_effect judges each code, and the callback
// stores its colour before setting the console.
PipeCode pipe_code_effect(char first, char second, bool complete) {
  if (!complete) return {};
  if (first == 'B') {
    if (second < '0' || second > '7') return {};
    return {PipeCodeEffect::background, static_cast<std::uint8_t>(second - '0')};
  }
  if (second < '0' || second > '9') return {};
  // read_pipe_line passes only a digit or 'B' as first, so with 'B' dealt with it needs no check
  // here: "14" gives 14, while "16" is past the last colour and changes nothing.
  const int number = (first - '0') * 10 + (second - '0');
  if (number > 15) return {};
  return {PipeCodeEffect::foreground, static_cast<std::uint8_t>(number)};
}

void render_pipe_line(Console& console, PipeState& state, std::string_view line) {
  read_pipe_line(
      line,
      [&](std::size_t, char first, char second, bool complete) {
        const PipeCode code = pipe_code_effect(first, second, complete);
        switch (code.effect) {
          case PipeCodeEffect::foreground:
            state.fg = code.colour;
            break;
          case PipeCodeEffect::background:
            state.bg = code.colour;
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
