// The two files velra reads, as bytes, and how a pack's source becomes them. Pure: writing
// them to disk is the caller's job.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pack/pack_source.h"

namespace velra::pack {

inline constexpr const char* index_file_name = "velra01.ndx";
inline constexpr const char* data_file_name = "velra01.dat";
inline constexpr std::string_view begin_marker = "--^^--begin: ";
inline constexpr std::string_view end_marker = "--^^--end: ";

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
};
std::vector<SourceLine> data_line_origins(const PackSource& source);

}  // namespace velra::pack
