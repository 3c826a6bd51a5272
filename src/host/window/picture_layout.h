// SPDX-License-Identifier: GPL-2.0-or-later
// Where the adapter's picture goes in a window of any size: the monitor's 4:3 shape, centred,
// the rest black; and how it is scaled there. Pure arithmetic.
#pragma once

namespace velra::window {

struct PictureRect {
  int x = 0;
  int y = 0;
  int width_px = 0;
  int height_px = 0;
  bool operator==(const PictureRect&) const = default;
};

// The default window: 720x400 text shown at 4:3 is 720x540.
inline constexpr int default_width_px = 720;
inline constexpr int default_height_px = 540;

// The largest 4:3 rectangle that fits, centred (never smaller than 1x1).
PictureRect picture_rect(int window_width_px, int window_height_px);

// The whole multiple of a picture side that is scaled by nearest neighbour before a smooth
// scale covers the rest, so every whole multiple shows sharp pixels: at least 1.
int whole_multiple(int picture_px, int shown_px);

}  // namespace velra::window
