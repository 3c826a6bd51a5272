// SPDX-License-Identifier: GPL-2.0-or-later
// Rules about how a whole pack file is read, once velra's reader has been through it: line
// ends velra never sees, and a byte 26 that ends the data early.
#pragma once

#include "pack/file_diagnostics.h"
#include "pack/pack_text_reader.h"

namespace velra::pack {

// `reader` has ended. A file without CR is one finding, replacing those of its every LF.
void check_file_end(const PackTextReader& reader, FileDiagnostics& out);

}  // namespace velra::pack
