// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/local_clock.h"

#include <ctime>

namespace velra {

// Reads the real-time clock once and splits it into local time, cutting nanoseconds down to whole
// hundredths: 987,654,321 ns gives 98.
TimeOfDay local_time_of_day() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  ::localtime_r(&now.tv_sec, &local);
  return {static_cast<std::uint8_t>(local.tm_hour), static_cast<std::uint8_t>(local.tm_min),
          static_cast<std::uint8_t>(local.tm_sec),
          static_cast<std::uint8_t>(now.tv_nsec / 10'000'000)};
}

}  // namespace velra
