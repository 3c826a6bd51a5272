// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/terminal/codec/terminal_screen.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "host/terminal/codec/decimal_text.h"
#include "host/terminal/codec/linear_light.h"

namespace velra::terminal {
namespace {

// Turns the adapter's state into the picture a terminal of a given size should show.
// compose_screen clamps the size and clears the state left by the last frame, then takes one of
// three paths: a centred notice when the screen does not fit, text cells, or graphics averaged
// into half blocks. Each path fills the same TermScreen, whose picture size and position must be
// set before cells are written, because at() derives its index from picture_columns. Text and
// graphics cells pass through seen_cell, so cells that look alike also compare equal.
constexpr std::uint8_t full_block = 0xdb;
constexpr std::uint8_t upper_half_block = 0xdf;
constexpr Rgb notice_ink{0xaa, 0xaa, 0xaa};

// One line of the notice, built without the heap: a frame allocates nothing.
class NoticeLine {
 public:
  NoticeLine& operator<<(std::string_view text) {
    for (const char ch : text) {
      // Characters past the 64th are dropped without notice, so a long line is cut and never
      // overruns the array.
      if (length_ < text_.size()) text_[length_++] = ch;
    }
    return *this;
  }
  NoticeLine& operator<<(int number) { return *this << DecimalText(number).view(); }
  std::string_view text() const { return {text_.data(), length_}; }

 private:
  std::array<char, 64> text_{};
  std::size_t length_ = 0;
};

void compose_notice(TermScreen& screen) {
  // Too small to show the menu and the status line: say what is needed and how to leave. One
  // line where it fits, else one line each, every line cut to the width.
  NoticeLine need;
  need << "needs " << VgaDisplay::columns << "x" << min_rows_shown;
  NoticeLine now;
  now << "now " << screen.columns << "x" << screen.rows;
  NoticeLine quit;
  quit << "Ctrl-C quits";
  NoticeLine whole;
  whole << need.text() << " - " << now.text() << " - " << quit.text();
  // The views point into the NoticeLine objects above, which must outlive the drawing loop.
  std::array<std::string_view, 3> lines{whole.text()};
  int count = 1;
  // At 30x10 the whole line, "needs 80x24 - now 30x10 - Ctrl-C quits", has 38 characters, so it is
  // split into three. With fewer than three rows it stays one line and is cut.
  if (static_cast<int>(whole.text().size()) > screen.columns && screen.rows >= 3) {
    lines = {need.text(), now.text(), quit.text()};
    count = 3;
  }
  int width = 0;
  for (int i = 0; i < count; ++i) {
    width = std::max(width, static_cast<int>(lines[static_cast<std::size_t>(i)].size()));
  }
  // A terminal can be very wide and still too low, so the picture's own limit applies as well as
  // the terminal's width.
  width = std::min({width, screen.columns, TermScreen::max_picture_columns});
  screen.picture_columns = width;
  screen.picture_rows = count;
  // The added 1 rounds a spare odd row to above the notice: 10 rows with 3 lines give top 4, and
  // with 1 line give top 5.
  screen.top = (screen.rows - count + 1) / 2;
  screen.left = (screen.columns - width) / 2;
  // Lines shorter than the widest leave cells unwritten on both sides; blanking first removes what
  // an earlier frame left there.
  std::fill_n(screen.cells.begin(), width * count, TermCell{0x20, Rgb{}, Rgb{}});
  for (int i = 0; i < count; ++i) {
    const std::string_view line = lines[static_cast<std::size_t>(i)];
    const int length = std::min(static_cast<int>(line.size()), width);
    const int column = (width - length) / 2;
    for (int c = 0; c < length; ++c) {
      TermCell& cell = screen.at(i, column + c);
      cell.glyph = static_cast<std::uint8_t>(line[static_cast<std::size_t>(c)]);
      cell.fg = notice_ink;
    }
  }
}

void compose_text(const VgaDisplay& display, const ComposeOptions& options, TermScreen& screen) {
  std::array<Rgb, 16> colours;
  for (int c = 0; c < 16; ++c) {
    const Rgb dac_colour = rgb_from_dac(display.text_colour(c));
    if (options.palette_mode) {
      // The cell names the colour number; the terminal's palette entry shows the DAC's colour,
      // so a fade changes the palette and not a single cell.
      colours[static_cast<std::size_t>(c)] = rgb_of_vga_colour(static_cast<std::uint8_t>(c));
      screen.palette[static_cast<std::size_t>(c)] = dac_colour;
    } else {
      colours[static_cast<std::size_t>(c)] = shown_colour(dac_colour, options.depth);
    }
  }
  // One bit per attribute colour that can be seen. A blank adds only its background and a full
  // block only its foreground: a full block in colour 14 sets 0x4000.
  std::uint16_t used = 0;
  const bool blink = display.blink_enabled();
  for (int row = 0; row < screen.picture_rows; ++row) {
    for (int column = 0; column < VgaDisplay::columns; ++column) {
      const Cell cell = display.cell(display.display_start() + row, column);
      const CellColours cell_colour = cell_colours(cell.attr, blink, options.blink_shown);
      const int bg = cell_colour.background;
      const int shown_fg = cell_colour.shown_foreground();
      const Rgb bg_rgb = colours[static_cast<std::size_t>(bg)];
      const Rgb fg_rgb = colours[static_cast<std::size_t>(shown_fg)];
      // The mask below tests the glyph returned here, not cell.ch, since seen_cell may have turned
      // the character into a blank.
      const TermCell seen = seen_cell(cell.ch, fg_rgb, bg_rgb);
      screen.at(row, column) = seen;
      if (seen.glyph != 0x20) used |= static_cast<std::uint16_t>(1u << shown_fg);
      if (seen.glyph != full_block) used |= static_cast<std::uint16_t>(1u << bg);
    }
  }
  if (options.palette_mode) {
    screen.palette_mode = true;
    // Entry 0 is also the margins' colour.
    screen.palette_used = static_cast<std::uint16_t>(used | 1u);
  }
  if (display.cursor_visible()) {
    // cursor_cell counts from the start of text memory, while picture rows count from
    // display_start. Cell 165 is row 2, column 5; with display_start 1 it lands on picture row 1.
    // A cursor outside the rows drawn stays hidden.
    const int cursor_row =
        static_cast<int>(display.cursor_cell() / VgaDisplay::columns) - display.display_start();
    if (cursor_row >= 0 && cursor_row < screen.picture_rows) {
      screen.cursor_visible = true;
      screen.cursor_row = screen.top + cursor_row;
      screen.cursor_column =
          screen.left + static_cast<int>(display.cursor_cell() % VgaDisplay::columns);
    }
  }
}

// Each cell shows 4x8 pixels as two 4x4 blocks under an upper half block. The average is taken
// in linear light so that a thin bright glow does not go dull.
void compose_graphics(const VgaDisplay& display, const ComposeOptions& options,
                      TermScreen& screen) {
  // The DAC's levels have 6 bits, so 64 entries cover them all and the pixel loop needs only
  // lookups.
  std::array<std::uint32_t, 64> linear{};
  for (std::size_t v = 0; v < linear.size(); ++v) {
    linear[v] = linear_of_level[level_8_from_6(static_cast<std::uint8_t>(v))];
  }
  // A block sums 16 pixels; adding 8 before dividing rounds to nearest, so a sum of 40 gives 3
  // rather than 2.
  const auto to_8 = [](std::uint32_t sum) { return level_of_linear((sum + 8) / 16); };
  const auto pixels = display.frame_buffer();
  const Dac& dac = display.dac();
  const auto block = [&](int x0, int y0) {
    std::uint32_t r = 0, g = 0, b = 0;
    for (int y = y0; y < y0 + 4; ++y) {
      for (int x = x0; x < x0 + 4; ++x) {
        const DacEntry e = dac[pixels[static_cast<std::size_t>(y * VgaDisplay::width_px + x)]];
        r += linear[e.r6 & 0x3f];
        g += linear[e.g6 & 0x3f];
        b += linear[e.b6 & 0x3f];
      }
    }
    return shown_colour(Rgb{to_8(r), to_8(g), to_8(b)}, options.depth);
  };
  for (int row = 0; row < screen.picture_rows; ++row) {
    for (int column = 0; column < VgaDisplay::columns; ++column) {
      // Row 2, column 3 covers x 12 to 15, with y 16 to 19 in the upper half and 20 to 23 in the
      // lower. The upper half becomes the foreground, the lower the background.
      const Rgb upper = block(column * 4, row * 8);
      const Rgb lower = block(column * 4, row * 8 + 4);
      screen.at(row, column) = seen_cell(upper_half_block, upper, lower);
    }
  }
}

}  // namespace

// Graphics mode and disabled blinking are ruled out before any cell is read, which is why
// cell_blinks can be passed true.
bool shows_blinking(const VgaDisplay& display) {
  if (display.mode() == video_mode::graphics_320x200 || !display.blink_enabled()) return false;
  for (int row = 0; row < VgaDisplay::visible_rows; ++row) {
    for (int column = 0; column < VgaDisplay::columns; ++column) {
      if (cell_blinks(display.cell(display.display_start() + row, column).attr, true)) return true;
    }
  }
  return false;
}

TermCell seen_cell(std::uint8_t glyph, Rgb fg, Rgb bg) {
  if (glyph == 0x00 || glyph == 0xff) glyph = 0x20;
  // Two equal halves look like a blank. This has to come before the blank test below, which then
  // gives the cell its single colour.
  if (glyph == upper_half_block && fg == bg) glyph = 0x20;
  if (glyph == 0x20) return {glyph, bg, bg};
  if (glyph == full_block) return {glyph, fg, fg};
  return {glyph, fg, bg};
}

// The caller may pass the same screen for frame after frame, so every field is either reset here
// or set on the path taken. The cursor and palette mode start off; only compose_text turns them
// on.
void compose_screen(const VgaDisplay& display, const ComposeOptions& options, TermScreen& screen) {
  screen.columns = std::clamp(options.columns, 1, max_drawn_columns);
  screen.rows = std::clamp(options.rows, 1, max_drawn_rows);
  screen.cursor_visible = false;
  screen.cursor_row = 0;
  screen.cursor_column = 0;
  screen.palette_mode = false;
  screen.palette_used = 0;
  screen.palette.fill(Rgb{});
  if (!screen_fits(screen.columns, screen.rows)) {
    screen.margin = Rgb{};
    compose_notice(screen);
  } else {
    // Margins take the overscan colour, DAC entry 0. At 24 rows the 25th, the frames' bottom
    // bar, is left out.
    const bool text_palette =
        options.palette_mode && display.mode() != video_mode::graphics_320x200;
    // In palette mode the margin names colour 0 instead of carrying the DAC's colour, so a fade
    // reaches it through the palette as it does the cells.
    screen.margin = text_palette ? rgb_of_vga_colour(0)
                                 : shown_colour(rgb_from_dac(display.read_dac(0)), options.depth);
    screen.picture_columns = VgaDisplay::columns;
    screen.picture_rows = std::min(screen.rows, VgaDisplay::visible_rows);
    // A 100x30 terminal gives top 2 and left 10. compose_text adds both to the cursor's position,
    // so they are set before it runs.
    screen.top = (screen.rows - screen.picture_rows) / 2;
    screen.left = (screen.columns - screen.picture_columns) / 2;
    if (display.mode() == video_mode::graphics_320x200) {
      compose_graphics(display, options, screen);
    } else {
      compose_text(display, options, screen);
    }
  }
  // Cells past the picture stay as they are compared: the same whatever came before.
  std::fill(screen.cells.begin() + screen.picture_columns * screen.picture_rows, screen.cells.end(),
            TermCell{});
}

TermScreen compose_screen(const VgaDisplay& display, const ComposeOptions& options) {
  TermScreen screen;
  compose_screen(display, options, screen);
  return screen;
}

}  // namespace velra::terminal
