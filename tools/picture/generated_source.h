// SPDX-License-Identifier: GPL-2.0-or-later
// Writes byte tables as C++ source for the build's generated files. Text out, no files.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace velra::picture {

// "constexpr std::uint8_t NAME[] = {...};" with 16 values a line.
std::string byte_table(std::string_view name, std::span<const std::uint8_t> bytes);

}  // namespace velra::picture
