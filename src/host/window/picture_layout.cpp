// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/window/picture_layout.h"

#include <algorithm>

namespace velra::window {

PictureRect picture_rect(int window_width_px, int window_height_px) {
  const int width = std::max(window_width_px, 1);
  const int height = std::max(window_height_px, 1);
  PictureRect rect;
  // Cross-multiplying keeps the shape test free of rounding: 1920x1080 gives 5760 > 4320, so the
  // height rules, the picture is 1440x1080 and x becomes 240.
  if (width * 3 > height * 4) {  // wider than 4:3: bars left and right
    rect.height_px = height;
    rect.width_px = std::max(height * 4 / 3, 1);
  } else {
    rect.width_px = width;
    rect.height_px = std::max(width * 3 / 4, 1);
  }
  rect.x = (width - rect.width_px) / 2;
  rect.y = (height - rect.height_px) / 2;
  return rect;
}

int whole_multiple(int picture_px, int shown_px) {
  // Division rounds down: 400 lines shown at 1080 give 2.
  return std::max(1, shown_px / std::max(picture_px, 1));
}

}  // namespace velra::window
