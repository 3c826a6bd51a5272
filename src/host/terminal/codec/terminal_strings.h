// SPDX-License-Identifier: GPL-2.0-or-later
// The fixed byte strings that take a terminal over and give it back, and the last screen
// printed onto the main screen. Pure; the leave string is built once, before any signal.
#pragma once

#include <string>

#include "host/terminal/codec/frame_encoder.h"
#include "host/terminal/codec/terminal_screen.h"

namespace velra::terminal {

struct TerminalFeatures {
  bool xterm_meta = false;       // xterm: Alt sends ESC (mode 1036), undone on leave
  bool alternate_screen = true;  // false where 1049 is ignored (Linux console, GNU screen)
  bool palette = false;          // palette mode: the terminal's colours are put back first
  // Alternate scroll (mode 1007): the wheel on the alternate screen arrives as Up and Down,
  // with no mouse reporting, so selecting text with the mouse still works. Saved on enter and
  // put back on leave.
  bool alternate_scroll = false;
};

// Alternate screen, cursor hidden, autowrap off (the last cell can never scroll), mouse
// reporting off, the wheel as arrows where the terminal takes that, cleared.
std::string enter_string(const TerminalFeatures& features);
// Undoes enter_string and every mode a frame sets, in the order that matters: synchronized
// output ends first, so a terminal waiting for the frame's end shows again; the alternate
// screen, cleared, goes last.
std::string leave_string(const TerminalFeatures& features);
// The room the signal handlers keep for the leave string, fixed before any signal can come: every
// leave string fits.
inline constexpr std::size_t leave_string_room = 128;

// The last screen printed line by line on the main screen after leave_string, so it stays above
// the prompt: clipped to `width`, blank rows at the bottom dropped, colours reset before each
// line end, the cursor left where (cursor_row, cursor_column) of the screen is.
void append_final_screen(std::string& out, const TermScreen& screen, int cursor_row,
                         int cursor_column, int width, const EncoderOptions& options);
std::string final_screen_string(const TermScreen& screen, int cursor_row, int cursor_column,
                                int width, const EncoderOptions& options);

}  // namespace velra::terminal
