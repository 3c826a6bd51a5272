#include "pack/article_png.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/pixel/pixel_renderer.h"
#include "platform/pixel/png_image.h"

namespace velra::pack {

std::vector<std::uint8_t> article_to_png(const ArticleCells& article, bool aspect) {
  constexpr int rows_per_screen = VgaDisplay::visible_rows;
  constexpr std::size_t row_bytes = pixel::text_width_px * 4;
  pixel::PixelImage tall;
  tall.width_px = pixel::text_width_px;
  tall.height_px = article.rows * pixel::cell_height_px;
  tall.rgba.resize(static_cast<std::size_t>(tall.height_px) * row_bytes);

  // The renderer draws a screen of 25 rows; the article goes through it a screen at a time.
  std::array<Cell, pixel::visible_cells> screen{};
  pixel::PixelImage picture;
  for (int first = 0; first < article.rows; first += rows_per_screen) {
    const int rows = std::min(rows_per_screen, article.rows - first);
    screen.fill(Cell{});
    std::copy_n(article.cells.begin() + first * VgaDisplay::columns, rows * VgaDisplay::columns,
                screen.begin());
    // The viewer runs with blinking off: bit 7 is a bright background, never a blink.
    pixel::render_text(screen, article.dac, false, true, picture);
    std::memcpy(
        tall.rgba.data() + static_cast<std::size_t>(first) * pixel::cell_height_px * row_bytes,
        picture.rgba.data(), static_cast<std::size_t>(rows) * pixel::cell_height_px * row_bytes);
  }
  if (!aspect) return pixel::encode_png(tall);

  // 4:3 shows the 400 lines of a screen as 540: each picture line repeated as its share falls.
  pixel::PixelImage stretched;
  stretched.width_px = tall.width_px;
  stretched.height_px = tall.height_px * 27 / 20;
  stretched.rgba.resize(static_cast<std::size_t>(stretched.height_px) * row_bytes);
  for (int y = 0; y < stretched.height_px; ++y) {
    std::memcpy(stretched.rgba.data() + static_cast<std::size_t>(y) * row_bytes,
                tall.rgba.data() + static_cast<std::size_t>(y * 20 / 27) * row_bytes, row_bytes);
  }
  return pixel::encode_png(stretched);
}

}  // namespace velra::pack
