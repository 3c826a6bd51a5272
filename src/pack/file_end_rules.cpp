// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/file_end_rules.h"

#include <string>

namespace velra::pack {

// Judges a whole file from what its reader holds at the end, so the reader must have finished
// first.
void check_file_end(const PackTextReader& reader, FileDiagnostics& out) {
  if (!reader.saw_carriage_return() && reader.end_offset() > 0) {
    std::erase_if(out.list, [](const Diagnostic& d) { return d.rule == "lone-lf"; });
    out.add({1, 1}, Severity::error, "lf-line-ends",
            "no CR in the file: velra ends lines only at CR (CR LF), so it reads the whole file "
            "as one line of text");
  }
  // With 100 bytes and the end at offset 40, 59 are unread; a byte 26 in last place gives no
  // finding.
  if (reader.end_offset() + 1 < reader.file_size()) {
    out.add(reader.end_position(), Severity::error, "early-end",
            "byte 26 (Ctrl-Z) ends the data here: velra never reads the " +
                std::to_string(reader.file_size() - reader.end_offset() - 1) + " bytes after it");
  }
}

}  // namespace velra::pack
