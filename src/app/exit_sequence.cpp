// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/exit_sequence.h"

#include <algorithm>
#include <cstddef>

#include "art/pictures.h"
#include "screen/page_slider.h"
#include "screen/palette_fader.h"
#include "screen/screen_decoder.h"

namespace velra {

namespace {

constexpr int exit_art_rows = 25;
// The cursor goes from row 1 to row 16, under the picture's drawn part.
constexpr int lines_above_credits = 15;
constexpr std::uint32_t logo_hold_ms = 1000;

void show_logo(Console& console, Dac& saved_palette) {
  VgaDisplay& display = console.display();
  display.set_video_mode(video_mode::graphics_320x200);
  display.load_dac(art::logo_palette());
  // The logo palette becomes the fade target; the screen stays black while the logo is drawn.
  save_palette(display, saved_palette);
  black_out(console);
  draw_logo(display, art::logo_pixels());
  fade_in(console, saved_palette);
  console.delay_ms(logo_hold_ms);
  fade_out(console);
}

void show_exit_picture(Console& console, RandomGenerator& random) {
  VgaDisplay& display = console.display();
  display.set_video_mode(video_mode::text_80x25);
  // The firmware homes the cursor with the mode set; the console follows it.
  console.goto_xy(1, 1);
  auto cells = display.cells();
  const std::size_t page_cells = std::size_t{VgaDisplay::columns} * exit_art_rows;
  // Blank rows above the picture to slide in from: the freshly cleared screen, copied down.
  std::copy(cells.begin(), cells.begin() + page_cells, cells.begin() + page_cells);
  display.set_display_start(exit_art_rows - 1);
  random.seed_from_clock(console.front_end().time_of_day());
  const bool second = random.random(2) == 1;
  decode_screen(display, second ? art::exit_art_b() : art::exit_art_a(), 0);
  for (int i = 0; i < lines_above_credits; ++i) console.write_line();
  slide_up(console, exit_art_rows);
}

}  // namespace

void draw_logo(VgaDisplay& display, std::span<const std::uint8_t> pixels) {
  const std::size_t count = std::min<std::size_t>(
      pixels.size(), static_cast<std::size_t>(logo_width_px) * logo_height_px);
  for (std::size_t k = 0; k < count; ++k) {
    const int x = static_cast<int>(k) / logo_height_px;
    const int y = static_cast<int>(k) % logo_height_px;
    display.pixel(logo_x_px + x, logo_y_px + y) = pixels[k];
  }
}

void run_exit_sequence(Console& console, RandomGenerator& random, PipeState& pipe,
                       Dac& saved_palette) {
  fade_out(console);
  show_logo(console, saved_palette);
  show_exit_picture(console, random);
  for (std::string_view line : exit_credit_lines) {
    render_pipe_line(console, pipe, line);
    console.write_line();
  }
  console.front_end().end_program(0, console.display(), {});
}

}  // namespace velra
