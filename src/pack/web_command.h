// SPDX-License-Identifier: GPL-2.0-or-later
// velra-pack web: a pack published as a static web page that runs velra itself.
#pragma once

#include "pack/pack_command.h"

namespace velra::pack {

extern const PackCommand web_command;

}  // namespace velra::pack
