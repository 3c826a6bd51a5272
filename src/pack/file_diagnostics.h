// SPDX-License-Identifier: GPL-2.0-or-later
// The findings for one pack file, named as the writer typed the pack's folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pack/diagnostic.h"
#include "pack/pack_text_reader.h"

namespace velra::pack {

struct FileDiagnostics {
  std::string file;
  std::vector<Diagnostic> list;

  void add(TextPosition at, Severity severity, std::string_view rule, std::string message) {
    list.push_back(Diagnostic{file, at.line, at.column, severity, std::move(message), rule});
  }
};

}  // namespace velra::pack
