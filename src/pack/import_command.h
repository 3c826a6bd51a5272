// SPDX-License-Identifier: GPL-2.0-or-later
// velra-pack import: an ANSI art file made into an article source (KEY.txt, UTF-8 with pipe
// codes) for a pack's source folder, with a warning wherever velra cannot show the art as
// drawn.
#pragma once

#include "pack/pack_command.h"

namespace velra::pack {

extern const PackCommand import_command;

}  // namespace velra::pack
