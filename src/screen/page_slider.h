// SPDX-License-Identifier: GPL-2.0-or-later
// The pages kept below the visible screen (help at row 25, notes at row 50) and the sliding of
// the display start that shows them. Moves only the display start and those rows; every slide
// ends where it was asked to, and every show ends at display start 0.
#pragma once

#include <cstdint>

#include "machine/console.h"

namespace velra {

inline constexpr int help_page_row = 25;
inline constexpr int notes_page_row = 50;
// One text row per step.
inline constexpr std::uint32_t slide_step_ms = 40;
inline constexpr std::uint32_t intro_hold_ms = 3000;

// Display start 0, 1, ..., n, one step each: the screen moves up, showing the rows below.
void slide_down(Console& console, int n);
// Display start n, n - 1, ..., 0: the screen comes back down.
void slide_up(Console& console, int n);
// Shows a page until a key closes it. The key is used up; of a two-part key only the leading
// 0, so the caller's next read_key gets the scan code.
void show_help(Console& console);
void show_notes(Console& console);
// Blanks the working screen, copies it under the help page, then decodes both pages.
void prepare_pages(Console& console);
// The start-up show: the intro picture for three seconds, then the main screen slides in.
void play_intro(Console& console);

}  // namespace velra
