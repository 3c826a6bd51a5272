// SPDX-License-Identifier: GPL-2.0-or-later
// The show on the way out: the logo glowing up in 256-colour graphics, one of two exit pictures
// sliding into view, the credits in pipe colours, then exit code 0. Never returns.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/random_generator.h"
#include "machine/console.h"
#include "machine/vga_display.h"
#include "viewer/pipe_renderer.h"

namespace velra {

// Top-left corner of the logo in mode 0x13, and its size; it is stored column by column.
inline constexpr int logo_x_px = 105;
inline constexpr int logo_y_px = 85;
inline constexpr int logo_width_px = 110;
inline constexpr int logo_height_px = 31;

// Written under the exit picture from row 16. The four blanks that open the first line come
// before any code, so they take the menu's last colours; the others carry the previous line's.
inline constexpr std::array<std::string_view, 4> exit_credit_lines = {
    "    |11Viewer credits|15: |03coding |11by |15[|03halcyx|15]",
    "            |03help |11received from |15[|03kiln|15] |11and |15[|03marrow|15]",
    "            |03palette fading routines |11by |15[|03halcyx|15]",
    "            |03interface art |11by |15[|03ochre9|15]|11, |15Thornbrush |03letter style "
    "|11by |15[|03quire|15]",
};

// Draws stored values column by column into the logo's frame. A logo shorter than the frame
// leaves the rest as it was instead of reading on past its end; values beyond it are unused.
void draw_logo(VgaDisplay& display, std::span<const std::uint8_t> pixels);

[[noreturn]] void run_exit_sequence(Console& console, RandomGenerator& random, PipeState& pipe,
                                    Dac& saved_palette);

}  // namespace velra
