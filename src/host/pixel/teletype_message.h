// SPDX-License-Identifier: GPL-2.0-or-later
// The firmware's teletype output for a run-time error's message, written into a snapshot of the
// program's last screen, which DOS would have printed it over.
#pragma once

#include <string_view>

#include "machine/adapter_snapshot.h"
#include "machine/vga_display.h"

namespace velra::pixel {

// Writes text the way the firmware's teletype output does at a visible cell: each character
// keeps the attribute under it, a line end goes to the next row, the screen scrolls at the
// bottom, and the cursor ends on the row after. For a run-time error's message, which DOS wrote
// after the program's last screen.
void write_teletype(AdapterSnapshot& screen, int cursor_row, int cursor_column,
                    std::string_view text);

// The same at the snapshot's cursor, for a front end's end of the program.
void write_teletype_at_cursor(AdapterSnapshot& screen, std::string_view text);

}  // namespace velra::pixel
