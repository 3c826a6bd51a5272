// SPDX-License-Identifier: GPL-2.0-or-later
// velra-pack render: one article of a pack drawn whole, as a tall PNG picture or as colour
// text for a terminal, with velra's own loader and viewer row drawing.
#pragma once

#include "pack/pack_command.h"

namespace velra::pack {

extern const PackCommand render_command;

}  // namespace velra::pack
