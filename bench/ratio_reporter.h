// SPDX-License-Identifier: GPL-2.0-or-later
// The console table as usual, and each benchmark's real time per pass (in the time unit it was
// run in) and its counters kept by function name, so that a bench can print its ratios against
// the baseline it ran beside in the same process.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace velra::bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const std::string& name = run.run_name.function_name;
      // With --benchmark_repetitions the median stands for the benchmark: on a busy machine
      // one pass can be far off, and interleaved repetitions share the load alike.
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (median) medians_.insert(name);
      if (!median && (run.run_type != Run::RT_Iteration || medians_.contains(name))) continue;
      time[name] = run.GetAdjustedRealTime();
      for (const auto& [counter, value] : run.counters) counters[name][counter] = value;
    }
  }

  std::map<std::string, double> time;
  std::map<std::string, std::map<std::string, double>> counters;

 private:
  std::set<std::string> medians_;
};

}  // namespace velra::bench
