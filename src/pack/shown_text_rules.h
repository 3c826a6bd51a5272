// SPDX-License-Identifier: GPL-2.0-or-later
// Rules for text velra writes to the screen (titles, authors, article lines): bytes that act
// on the console instead of showing, tabs, and bytes that look like UTF-8.
#pragma once

#include <string_view>

#include "pack/file_diagnostics.h"
#include "pack/pack_text_reader.h"

namespace velra::pack {

// `shown` is the part of `line` that velra writes (an article line is cut to its slot).
void check_shown_bytes(const PackLine& line, std::string_view shown, FileDiagnostics& out);

// The length of a valid UTF-8 sequence of the kind an editor writes for text (accented letters,
// punctuation, symbols, a byte order mark) starting at `at`, or 0. Box drawing in code page 437
// also makes valid UTF-8 now and then; only these leads are taken, to keep such art quiet.
std::size_t utf8_lookalike_length(std::string_view text, std::size_t at);

}  // namespace velra::pack
