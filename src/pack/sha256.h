// SPDX-License-Identifier: GPL-2.0-or-later
// SHA-256 of a byte string, as lower-case hex: what names a published file's contents, so a
// page's cache knows a republished file from the one it holds. Pure.
#pragma once

#include <string>
#include <string_view>

namespace velra::pack {

std::string sha256_hex(std::string_view bytes);

}  // namespace velra::pack
