// The main menu: the scrolling 11-row list of titles, its thumb and author line, and its keys.
#pragma once

#include <string_view>

#include "app/program.h"

namespace velra {

inline constexpr int list_rows = 11;

void write_centred(Console& console, std::string_view text, int y);
void draw_tags(Console& console);
void draw_list(Program& program, int top);
// The thumb's screen row for the selection; the index must not be empty.
int thumb_row(const Program& program);
// Runs until Esc sets `quit`.
void run_menu_loop(Program& program);

}  // namespace velra
