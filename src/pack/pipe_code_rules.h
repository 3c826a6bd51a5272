// SPDX-License-Identifier: GPL-2.0-or-later
// Rules for an article line's pipe codes, read exactly as the viewer's renderer reads them:
// codes that show as text, codes swallowed without a colour change, and lines too wide.
#pragma once

#include <string_view>

#include "pack/file_diagnostics.h"
#include "pack/pack_text_reader.h"

namespace velra::pack {

// `slot` is the line as the viewer keeps it (cut to its slot).
void check_pipe_codes(const PackLine& line, std::string_view slot, FileDiagnostics& out);

}  // namespace velra::pack
