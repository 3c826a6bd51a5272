// SPDX-License-Identifier: GPL-2.0-or-later
// Writes one line at the cursor in dark grey with glints running through a colour scheme's
// brighter colours. Only the foreground changes; pipe codes are plain text here.
#pragma once

#include <string_view>

#include "core/random_generator.h"
#include "machine/console.h"

namespace velra {

inline constexpr int auto_scheme_count = 5;

// `scheme` is 1-5. The generator is reseeded with the line's length, so a line glints at the
// same places on every draw; every line starts with no glint.
void render_auto_line(Console& console, RandomGenerator& random, int scheme, std::string_view line);

}  // namespace velra
