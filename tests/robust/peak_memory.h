// SPDX-License-Identifier: GPL-2.0-or-later
// The process's peak resident size as Linux reports it, for tests that bound a scan's memory.
// Reads /proc only; without it the answers are empty and the test skips its check.
#pragma once

#include <fstream>
#include <optional>
#include <string>

namespace velra::testing {

inline std::optional<long> peak_resident_kib() {
  std::ifstream status("/proc/self/status");
  std::string field;
  while (status >> field) {
    if (field == "VmHWM:") {
      long kib = 0;
      if (status >> kib) return kib;
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// Brings the peak down to the present size (clear_refs 5), so what follows is measured alone.
inline std::optional<long> reset_peak_resident_kib() {
  {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    if (!clear.flush()) return std::nullopt;
  }
  return peak_resident_kib();
}

}  // namespace velra::testing
