// SPDX-License-Identifier: GPL-2.0-or-later
// "did you mean": the known name nearest to what was typed, for hints.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace velra::pack {

// The name with the fewest single-character edits from `typed` (case ignored), when that is
// few enough to be a slip of the keys: at most a third of the name, and at least 1, or 2 for
// names of 6 or more. None when no name is near.
std::optional<std::string_view> nearest_name(std::string_view typed,
                                             std::span<const std::string_view> names);

}  // namespace velra::pack
