// SPDX-License-Identifier: GPL-2.0-or-later
// The published page's icon: the first block letter of the name on the main screen, cut out of
// the pixel renderer's picture of that screen and shown at the monitor's 4:3 shape. Pure.
#pragma once

#include <cstdint>
#include <vector>

namespace velra::pack {

inline constexpr int page_icon_size_px = 128;

// A square PNG; empty where velra-pack is built without the pixel renderer or libpng.
std::vector<std::uint8_t> page_icon_png();

}  // namespace velra::pack
