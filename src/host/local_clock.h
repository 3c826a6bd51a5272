// SPDX-License-Identifier: GPL-2.0-or-later
// The machine's wall clock as the firmware's time-of-day service gives it: local hours,
// minutes, seconds and hundredths. Every front end on a real clock answers through it.
#pragma once

#include "core/random_generator.h"

namespace velra {

TimeOfDay local_time_of_day();

}  // namespace velra
