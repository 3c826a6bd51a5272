// SPDX-License-Identifier: GPL-2.0-or-later
// DOS-style run-time error numbers and their message; ending the program is the front end's job.
#pragma once

#include <string>
#include <string_view>

namespace velra {

namespace dos_error {
inline constexpr int file_not_found = 2;
inline constexpr int path_not_found = 3;
inline constexpr int too_many_open_files = 4;
inline constexpr int access_denied = 5;
inline constexpr int disk_read_error = 100;
inline constexpr int division_by_zero = 200;
inline constexpr int heap_overflow = 203;
}  // namespace dos_error

// Maps an errno value from opening a file to the number DOS would have given.
[[nodiscard]] int dos_error_from_errno(int errno_value);

// "Runtime error N at PLACE."
[[nodiscard]] std::string run_time_error_message(int number, std::string_view place);

}  // namespace velra
