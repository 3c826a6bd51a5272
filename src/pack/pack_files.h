// SPDX-License-Identifier: GPL-2.0-or-later
// The two files velra reads, as bytes, and how a pack's source becomes them. Pure: writing
// them to disk is the caller's job.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/index_file.h"
#include "pack/pack_source.h"
#include "viewer/article_loader.h"

namespace velra::pack {

// The viewer's own markers: what it looks for is what a pack is built with.
inline constexpr std::string_view begin_marker = begin_marker_prefix;
inline constexpr std::string_view end_marker = end_marker_prefix;

struct PackFiles {
  std::string index;
  std::string data;
};

// Every line ends in CR LF. The same source always gives the same bytes.
PackFiles build_pack_files(const PackSource& source);

// Where each line of the built data file comes from, so that what check finds there can be
// shown at the writer's own file: entry n is data line n + 1. `file` is a name inside the
// source folder ("preamble", "NAME.txt"); a marker or blank line between blocks points at the
// header of its article (line 1).
struct SourceLine {
  std::string file;
  std::size_t line = 0;
  std::size_t column_offset = 0;  // columns before the text on that line
};
std::vector<SourceLine> data_line_origins(const PackSource& source);
// The same for the built index: each entry's author, title and key lines come from the header
// of its article's file; a key taken from the file's name points at the file's first line.
std::vector<SourceLine> index_line_origins(const PackSource& source);

}  // namespace velra::pack
