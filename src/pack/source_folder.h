// SPDX-License-Identifier: GPL-2.0-or-later
// The pack's source folder: one UTF-8 text file per article ("NAME.txt": a short header, an
// empty line, the article's lines), an "order" file naming the articles in menu order, and an
// optional "preamble" with the free text at the top of the data file. Reads and writes it,
// turning UTF-8 into code page 437 and back; it never touches the pack files themselves.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "pack/failure.h"
#include "pack/pack_source.h"

namespace velra::pack {

inline constexpr const char* order_file_name = "order";
inline constexpr const char* preamble_file_name = "preamble";
inline constexpr const char* article_extension = ".txt";

struct SourceReadResult {
  PackSource source;
  std::vector<SourceError> errors;  // empty when the folder reads cleanly
};

// Every fault of the folder, not just the first; file names are `folder` joined with the
// file's name, as the writer typed the folder.
[[nodiscard]] SourceReadResult read_source_folder(const std::filesystem::path& folder);

// A name a source file may have: letters, digits, "-", "_" and ".", not starting with ".", so
// that a name taken from a pack can never reach outside the folder.
bool is_safe_article_name(std::string_view name);

// Writes the folder, which must not exist or be empty; why not, when it cannot.
[[nodiscard]] std::optional<Failure> write_source_folder(const PackSource& source,
                                                         const std::filesystem::path& folder);

}  // namespace velra::pack
