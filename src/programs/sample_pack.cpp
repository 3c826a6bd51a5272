// SPDX-License-Identifier: GPL-2.0-or-later
#include "programs/sample_pack.h"

#include <filesystem>
#include <system_error>

#include "app/index_file.h"

#ifndef VELRA_SAMPLE_PACK
#define VELRA_SAMPLE_PACK "/usr/local/share/velra/pack"
#endif
#ifndef VELRA_SAMPLE_PACK_FROM_PROGRAM
// Taken from the program's own folder: /opt/v/bin/velra leads to /opt/v/share/velra/pack.
#define VELRA_SAMPLE_PACK_FROM_PROGRAM "../share/velra/pack"
#endif

namespace velra::programs {

std::string sample_pack_folder() {
  namespace fs = std::filesystem;
  std::error_code error;
  // On Linux this link names the running binary, whatever the current folder. Where it cannot be
  // read, the configured folder is the answer.
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (!error) {
    const fs::path beside =
        (program.parent_path() / VELRA_SAMPLE_PACK_FROM_PROGRAM).lexically_normal();
    if (fs::exists(beside / index_file_name, error)) return beside.string();
    // build/, build-test/ and the like sit in the source tree, beside its pack/.
    const fs::path in_tree = (program.parent_path() / ".." / "pack").lexically_normal();
    if (fs::exists(in_tree / index_file_name, error)) return in_tree.string();
  }
  // Returned without looking whether a pack is there.
  return VELRA_SAMPLE_PACK;
}

}  // namespace velra::programs
