#include "viewer/pipe_renderer.h"

#include <cstddef>

namespace velra {

namespace {

bool is_digit(char ch) {
  return ch >= '0' && ch <= '9';
}

bool starts_code(char ch) {
  return is_digit(ch) || ch == 'B';
}

// "00"-"15" set the foreground, "B0"-"B7" the background; anything else that got this far,
// including a code cut to one character by the line end, is swallowed without a change.
void apply_code(PipeState& state, char first, char second, bool complete) {
  if (!complete) return;
  if (first == 'B') {
    if (second >= '0' && second <= '7') state.bg = static_cast<std::uint8_t>(second - '0');
    return;
  }
  if (!is_digit(second)) return;
  const int number = (first - '0') * 10 + (second - '0');
  if (number <= 15) state.fg = static_cast<std::uint8_t>(number);
}

}  // namespace

void render_pipe_line(Console& console, PipeState& state, std::string_view line) {
  const std::size_t length = line.size();
  std::size_t i = 0;
  while (i < length) {
    if (line[i] == '|' && i + 1 < length && starts_code(line[i + 1])) {
      const bool complete = i + 2 < length;
      apply_code(state, line[i + 1], complete ? line[i + 2] : '\0', complete);
      // Even a swallowed code re-applies the state, which clears the blink bit.
      console.set_text_color(state.fg);
      console.set_text_background(state.bg);
      i += 3;
    }
    // The character right after a code is written unread, so two codes in a row show the
    // second as text in the colours the first set.
    if (i < length) console.write_char(static_cast<std::uint8_t>(line[i]));
    ++i;
  }
}

}  // namespace velra
