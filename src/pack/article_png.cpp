// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/article_png.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "host/pixel/pixel_renderer.h"
#include "host/pixel/png_image.h"

namespace velra::pack {
namespace {

// The distinct colours of the picture, each given the next palette index as it is first met.
// A text screen has at most 16, so the search stays short.
class Palette {
 public:
  std::uint8_t index_of(const std::uint8_t* rgba) {
    const std::uint32_t key = std::uint32_t{rgba[0]} << 16 | std::uint32_t{rgba[1]} << 8 | rgba[2];
    if (key == last_key_ && !colours_.empty()) return last_index_;
    const auto found = std::find(keys_.begin(), keys_.end(), key);
    std::size_t index = static_cast<std::size_t>(found - keys_.begin());
    if (found == keys_.end()) {
      index = keys_.size();
      keys_.push_back(key);
      colours_.push_back({rgba[0], rgba[1], rgba[2]});
    }
    last_key_ = key;
    last_index_ = static_cast<std::uint8_t>(index);
    return last_index_;
  }
  const std::vector<std::array<std::uint8_t, 3>>& colours() const { return colours_; }

 private:
  std::vector<std::uint32_t> keys_;
  std::vector<std::array<std::uint8_t, 3>> colours_;
  std::uint32_t last_key_ = 0;
  std::uint8_t last_index_ = 0;
};

}  // namespace

std::vector<std::uint8_t> article_to_png(const ArticleCells& article, bool aspect) {
  constexpr int rows_per_screen = VgaDisplay::visible_rows;
  constexpr int width = pixel::text_width_px;
  const int height = article.rows * pixel::cell_height_px;
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(width) * height);
  Palette palette;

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
    const std::size_t pixels = static_cast<std::size_t>(rows) * pixel::cell_height_px * width;
    std::uint8_t* out =
        indices.data() + static_cast<std::size_t>(first) * pixel::cell_height_px * width;
    for (std::size_t i = 0; i < pixels; ++i) out[i] = palette.index_of(&picture.rgba[i * 4]);
  }
  if (!aspect) return pixel::encode_indexed_png(width, height, indices, palette.colours());

  // 4:3 shows the 400 lines of a screen as 540: each picture line repeated as its share falls.
  const int stretched_height = height * 27 / 20;
  std::vector<std::uint8_t> stretched(static_cast<std::size_t>(width) * stretched_height);
  for (int y = 0; y < stretched_height; ++y) {
    std::memcpy(stretched.data() + static_cast<std::size_t>(y) * width,
                indices.data() + static_cast<std::size_t>(y * 20 / 27) * width, width);
  }
  return pixel::encode_indexed_png(width, stretched_height, stretched, palette.colours());
}

}  // namespace velra::pack
