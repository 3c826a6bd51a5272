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

  // The finding just added, for its caret's width, notes and hint.
  Diagnostic& add(TextPosition at, Severity severity, std::string_view rule, std::string message) {
    Diagnostic& added = list.emplace_back();
    added.file = file;
    added.line = at.line;
    added.column = at.column;
    added.severity = severity;
    added.message = std::move(message);
    added.rule = rule;
    return added;
  }
};

}  // namespace velra::pack
