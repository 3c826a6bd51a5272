// SPDX-License-Identifier: GPL-2.0-or-later
// The stale-text rule: opens each article in velra's own viewer on the headless front end,
// draws every scroll position in pipe mode, after Tab on and off and scrolling back up, and
// finds the cells of the text rows a draw leaves as an earlier draw wrote them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "pack/data_file_rules.h"
#include "pack/file_diagnostics.h"

namespace velra::pack {

struct StaleTextCheck {
  int error = 0;  // 0, or the run-time error velra stopped with while loading an article
  std::string message;
  std::size_t draws = 0;  // screens drawn and compared, for the benchmark's account
};

// How each screen is drawn: once over marked cells, each article loaded from its begin
// marker; or twice (over the screen as it was and as the article opened), each article loaded
// by scanning the data file from its start as velra does. The tests hold the first to the
// second, which also stands in where a line feed could scroll the window.
enum class StaleTextDraws { once_over_marks, twice };

// `keys` and `blocks` as the data file pass gave them; findings go to `out` (the data file's).
StaleTextCheck check_stale_text(const std::string& data_path, const std::vector<std::string>& keys,
                                const std::vector<BlockFacts>& blocks, FileDiagnostics& out,
                                StaleTextDraws draws = StaleTextDraws::once_over_marks);

}  // namespace velra::pack
