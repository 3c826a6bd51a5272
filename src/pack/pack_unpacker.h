// SPDX-License-Identifier: GPL-2.0-or-later
// Turns the two pack files back into a pack's source, for a writer who has only the DOS
// files. Only a pack that the source form can hold exactly is taken: building the result
// must give the same bytes, or unpacking refuses with the reason, so nothing is lost.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "pack/pack_source.h"

namespace velra::pack {

// The source, or why this pack cannot be kept in a source folder (file and line of the cause).
[[nodiscard]] std::variant<PackSource, SourceError> unpack_pack_files(std::string_view index,
                                                                      std::string_view data);

}  // namespace velra::pack
