// The two files velra reads, as bytes, and how a pack's source becomes them. Pure: writing
// them to disk is the caller's job.
#pragma once

#include <string>
#include <string_view>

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

}  // namespace velra::pack
