// SPDX-License-Identifier: GPL-2.0-or-later
#include "viewer/auto_colour_renderer.h"

#include <array>
#include <cstdint>

namespace velra {

namespace {

struct GlintScheme {
  std::array<std::uint8_t, 8> colours;  // by phase; phase 0 is the unlit dark grey
  std::uint8_t cycle;
};

constexpr std::array<GlintScheme, auto_scheme_count> schemes = {{
    {{8, 3, 11, 15, 11, 3}, 6},
    {{8, 2, 10, 14, 15, 14, 10, 2}, 8},
    {{8, 7, 15, 7}, 4},
    {{8, 5, 13, 5}, 4},
    {{8, 4, 12, 14, 15, 14, 12, 4}, 8},
}};

// A glint starts on one draw in five coming out as 3.
constexpr std::uint32_t glint_odds = 5;
constexpr std::uint32_t glint_draw = 3;

}  // namespace

void render_auto_line(Console& console, RandomGenerator& random, int scheme,
                      std::string_view line) {
  // Schemes outside 1-5 cannot come from the viewer's keys; fall back to the first.
  const GlintScheme& colours = schemes[scheme >= 1 && scheme <= auto_scheme_count ? scheme - 1 : 0];
  random.set_seed(static_cast<std::uint32_t>(line.size()));
  console.set_text_color(8);
  std::uint8_t phase = 0;
  for (char ch : line) {
    if (phase < colours.cycle) console.set_text_color(colours.colours[phase]);
    console.write_char(static_cast<std::uint8_t>(ch));
    if (phase > 0) {
      ++phase;
      if (phase == colours.cycle) phase = 0;
    }
    // One draw per character whatever the phase, so the glints depend only on the line.
    if (random.random(glint_odds) == glint_draw && phase == 0) phase = 1;
  }
}

}  // namespace velra
