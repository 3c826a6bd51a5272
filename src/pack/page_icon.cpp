// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/page_icon.h"

#if VELRA_PACK_PICTURES
#include <memory>

#include "art/pictures.h"
#include "host/pixel/pixel_renderer.h"
#include "host/pixel/png_image.h"
#include "screen/screen_decoder.h"
#endif

namespace velra::pack {

#if VELRA_PACK_PICTURES
namespace {

// The "V" of the name stands in columns 15-23 of rows 2-7; a cell more each side, 14 cells by
// 6 rows, is square once its rows are stretched to 4:3 (126 by 96 x 1.35).
constexpr int first_column = 11, columns = 14, first_row = 1, rows = 6;

}  // namespace

std::vector<std::uint8_t> page_icon_png() {
  auto display = std::make_unique<VgaDisplay>();
  decode_screen(*display, art::main_screen(), 0);
  pixel::PixelImage screen;
  pixel::render_display(*display, BlinkPhase{true, false}, screen);  // a picture: no cursor
  const int left = first_column * pixel::cell_width_px, top = first_row * pixel::cell_height_px;
  const int width = columns * pixel::cell_width_px, height = rows * pixel::cell_height_px;
  pixel::PixelImage icon;
  icon.width_px = icon.height_px = page_icon_size_px;
  icon.rgba.resize(static_cast<std::size_t>(page_icon_size_px * page_icon_size_px * 4));
  for (int y = 0; y < page_icon_size_px; ++y) {
    for (int x = 0; x < page_icon_size_px; ++x) {
      const auto from =
          screen.at(left + x * width / page_icon_size_px, top + y * height / page_icon_size_px);
      for (int k = 0; k < 4; ++k) {
        icon.rgba[static_cast<std::size_t>((y * page_icon_size_px + x) * 4 + k)] = from[k];
      }
    }
  }
  return pixel::encode_png(icon);
}
#else
std::vector<std::uint8_t> page_icon_png() {
  return {};
}
#endif

}  // namespace velra::pack
