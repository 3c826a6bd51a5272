// SPDX-License-Identifier: GPL-2.0-or-later
// Writing files into a folder so that nobody ever meets half of one and a failure leaves the
// folder as it was. The new files are written into a private folder made fresh (with a random
// name) inside the target folder, each created exclusively, so no link planted at any name can
// be written through; they are renamed into place only once all are written, nothing is
// replaced unless every file can be, and a rename that fails puts back what was replaced
// before it. A signal that ends the program (Ctrl-C, a hangup, a kill) removes what is staged
// first. Every velra-pack command that writes files writes them through this.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/files/file_failure.h"

namespace velra::files {

class StagedFiles {
 public:
  // One rename(2), or with `exchange` an atomic swap of the two names (renameat2's
  // RENAME_EXCHANGE). Tests give one that fails.
  using RenameCall = int (*)(const char* from, const char* to, bool exchange);
  [[nodiscard]] static int system_rename(const char* from, const char* to, bool exchange);

  explicit StagedFiles(RenameCall rename = system_rename) : rename_(rename) {}
  // Removes whatever was not committed, and the folders `begin` made.
  ~StagedFiles();
  StagedFiles(const StagedFiles&) = delete;
  StagedFiles& operator=(const StagedFiles&) = delete;

  // Whether `begin` makes a missing folder (a pack or source folder) or refuses it (the
  // folder of a picture named by a path, where a mistyped folder is a mistake).
  enum class Missing { make, refuse };

  // Makes `folder` (and the folders above it) if missing and allowed, and the private folder
  // in it.
  [[nodiscard]] std::optional<FileFailure> begin(const std::filesystem::path& folder,
                                                 Missing missing = Missing::make);

  // Writes the file that `commit` puts at folder/name (a plain name, no folder in it). A
  // failure names folder/name, the file the writer asked for.
  [[nodiscard]] std::optional<FileFailure> add(const std::string& name, std::string_view bytes);

  // Where the added files stand until `commit`, under their own names: a built pack can be
  // checked there before it replaces the old one.
  const std::filesystem::path& staged_folder() const { return staged_; }
  const std::filesystem::path& folder() const { return folder_; }

  // Puts every added file in place, in the order added, or none of them.
  [[nodiscard]] std::optional<FileFailure> commit();

 private:
  void discard();

  RenameCall rename_;
  std::filesystem::path folder_;
  std::filesystem::path staged_;
  std::vector<std::filesystem::path> made_folders_;  // by begin, the deepest first
  std::vector<std::string> names_;
  bool committed_ = false;
  int cleanup_slot_ = -1;  // where a signal's cleanup finds this, or -1
};

// One file written in full or not at all, in its own folder, which must exist.
[[nodiscard]] std::optional<FileFailure> write_file(const std::filesystem::path& path,
                                                    std::string_view bytes);

}  // namespace velra::files
