// SPDX-License-Identifier: GPL-2.0-or-later
#include "picture/generated_source.h"

namespace velra::picture {

std::string byte_table(std::string_view name, std::span<const std::uint8_t> bytes) {
  std::string out = "constexpr std::uint8_t " + std::string(name) + "[] = {";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // The test also holds for i = 0, so the first value starts on a line of its own, below the
    // opening brace.
    out += (i % 16 == 0) ? "\n    " : " ";
    out += std::to_string(bytes[i]) + ",";
  }
  out += "\n};\n";
  return out;
}

}  // namespace velra::picture
