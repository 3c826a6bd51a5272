// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/nearest_name.h"

#include <algorithm>
#include <vector>

namespace velra::pack {
namespace {

// Finds the known name closest to a typed word by counting edits, with ASCII capitals folded to
// small letters first. Each name sets its own limit on the edits allowed.
char folded(char ch) {
  return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

// Levenshtein distance in a single row: row[j] still holds the previous row's value until
// overwritten, and is then kept as the next diagonal.
std::size_t edit_distance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      const std::size_t swap = folded(a[i - 1]) == folded(b[j - 1]) ? 0 : 1;
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + swap});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

std::optional<std::string_view> nearest_name(std::string_view typed,
                                             std::span<const std::string_view> names) {
  std::optional<std::string_view> best;
  std::size_t best_distance = 0;
  for (const std::string_view name : names) {
    const std::size_t distance = edit_distance(typed, name);
    // Names of 6 to 8 allow 2 edits, a name of 9 allows 3.
    const std::size_t allowed = std::max<std::size_t>(name.size() >= 6 ? 2 : 1, name.size() / 3);
    if (distance > allowed) continue;
    // On a tie the earlier name stays.
    if (!best || distance < best_distance) {
      best = name;
      best_distance = distance;
    }
  }
  return best;
}

}  // namespace velra::pack
