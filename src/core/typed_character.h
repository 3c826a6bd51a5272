// SPDX-License-Identifier: GPL-2.0-or-later
// What a typed Unicode character gives as a key's character code: the one rule every front
// end uses for text from the keyboard layout. Pure.
#pragma once

#include <cstdint>
#include <optional>

namespace velra {

// Printable ASCII as itself, a no-break space as 255 (the code page's own), any other character
// by the code that shows it from 128 up. Never a control code: a symbol the adapter draws at
// 1-31 or 127 (a note, a smiley, the house) gives nothing when typed, as do controls and the
// characters the code page lacks.
std::optional<std::uint8_t> typed_cp437_code(char32_t ch);

}  // namespace velra
