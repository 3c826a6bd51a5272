// Draws text cells through a font in the standard VGA text colours, blinking off (attribute
// bit 7 a bright background), as the menu and viewer show them. Pure: image out.
#pragma once

#include <span>

#include "picture/png_writer.h"
#include "picture/psf_font.h"
#include "platform/vga_display.h"

namespace velra::picture {

RgbImage render_cells(std::span<const Cell> cells, const PsfFont& font);

// Indexed pixels (width_px x height_px) through 6-bit palette entries, each pixel scale x scale.
RgbImage render_indexed(std::span<const std::uint8_t> pixels, int width_px, int height_px,
                        std::span<const std::uint8_t, 768> palette6, int scale);

}  // namespace velra::picture
