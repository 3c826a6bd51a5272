// SPDX-License-Identifier: GPL-2.0-or-later
// What a command-line tool asks of its standard error before it writes diagnostics there.
#pragma once

namespace velra {

// True when standard error is a terminal, where colour and the like can be shown.
bool standard_error_is_terminal();

}  // namespace velra
