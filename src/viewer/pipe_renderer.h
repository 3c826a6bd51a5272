// Writes one line of article text at the cursor, turning "|NN" and "|Bn" colour codes into
// colour changes. It owns the pipe colour state's rules, not its storage, and never moves
// the cursor except by writing.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/console.h"

namespace velra {

// Program-wide: the viewer opens every article with 11 on 0; never reset at a line start.
struct PipeState {
  std::uint8_t fg = 0;  // 0-15
  std::uint8_t bg = 0;  // 0-7
};

// Leaves the cursor after the last character written and TextAttr as the last code set it.
void render_pipe_line(Console& console, PipeState& state, std::string_view line);

}  // namespace velra
