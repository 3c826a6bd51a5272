// SPDX-License-Identifier: GPL-2.0-or-later
// Writes one line of article text at the cursor, turning "|NN" and "|Bn" colour codes into
// colour changes. It owns the pipe colour state's rules, not its storage, and never moves
// the cursor except by writing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "machine/console.h"

namespace velra {

// Program-wide: the viewer opens every article with 11 on 0; never reset at a line start.
struct PipeState {
  std::uint8_t fg = 0;  // 0-15
  std::uint8_t bg = 0;  // 0-7
};

// What a code's two characters do: "00"-"15" set the foreground, "B0"-"B7" the background;
// anything else that got this far, including a code cut to one character by the line end,
// is swallowed without a change.
enum class PipeCodeEffect { foreground, background, none };
struct PipeCode {
  PipeCodeEffect effect = PipeCodeEffect::none;
  std::uint8_t colour = 0;  // the colour set: 0-15 foreground, 0-7 background; else 0
};
PipeCode pipe_code_effect(char first, char second, bool complete);

// How a line is read, for the renderer and for every tool that must agree with it: calls
// on_code(at, first, second, complete) for a code starting at character `at` (from 0), and
// on_char(at) for each character written. A bar followed by a digit or "B" starts a code of
// three characters; the character right after a code is written unread, so two codes in a row
// show the second as text.
template <typename OnCode, typename OnChar>
void read_pipe_line(std::string_view line, OnCode&& on_code, OnChar&& on_char) {
  const std::size_t length = line.size();
  std::size_t i = 0;
  while (i < length) {
    if (line[i] == '|' && i + 1 < length &&
        ((line[i + 1] >= '0' && line[i + 1] <= '9') || line[i + 1] == 'B')) {
      const bool complete = i + 2 < length;
      on_code(i, line[i + 1], complete ? line[i + 2] : '\0', complete);
      i += 3;
    }
    if (i < length) on_char(i);
    ++i;
  }
}

// Leaves the cursor after the last character written and TextAttr as the last code set it.
void render_pipe_line(Console& console, PipeState& state, std::string_view line);

}  // namespace velra
