// SPDX-License-Identifier: GPL-2.0-or-later
// One fault, one error: a finding that another line's fault makes (a row keeping the text of a
// line too wide for the screen) becomes a note under that fault, so that the writer mends the
// line at fault and not the innocent lines it spoils.
#pragma once

#include <vector>

#include "pack/diagnostic.h"

namespace velra::pack {

// `findings` are one file's, sorted by place; they stay so.
void fold_caused_findings(std::vector<Diagnostic>& findings);

}  // namespace velra::pack
