// SPDX-License-Identifier: GPL-2.0-or-later
// One fault, one error: a finding that another line's fault makes (a row keeping the text of a
// line too wide for the screen) becomes a note under that fault, so that the writer mends the
// line at fault and not the innocent lines it spoils.
#pragma once

#include <string_view>
#include <vector>

#include "pack/diagnostic.h"

namespace velra::pack {

// `findings` are one file's, sorted by place; they stay so.
void fold_caused_findings(std::vector<Diagnostic>& findings);

// Byte 26 ends the data: a block it cuts has no end marker, and a key whose block lies after
// it has none at all. Those findings become notes under the one at byte 26; `after_end` is the
// data file's bytes after it.
void fold_after_early_end(std::vector<Diagnostic>& index, std::vector<Diagnostic>& data,
                          std::string_view after_end);

}  // namespace velra::pack
