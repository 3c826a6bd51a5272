// SPDX-License-Identifier: GPL-2.0-or-later
// Palette fades on the adapter's DAC: one step per component per vertical retrace, so all on
// screen dims or brightens at once. Owns no state; the saved palette belongs to the caller.
#pragma once

#include "machine/console.h"
#include "machine/vga_display.h"

namespace velra {

// Each fade is this many passes: enough to take any 6-bit level all the way.
inline constexpr int fade_passes = 64;

// Reads all 256 DAC entries into `saved`, the target of later fade-ins.
void save_palette(const VgaDisplay& display, Dac& saved);
// One retrace, then every entry black at once.
void black_out(Console& console);
// 64 passes toward black; entry 0 is left alone, so the border and black text stay put.
void fade_out(Console& console);
// 64 passes toward `saved`, only ever raising: a component above its target stays.
void fade_in(Console& console, const Dac& saved);

}  // namespace velra
