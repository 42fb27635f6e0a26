#pragma once
// The figures a delay benchmark prints: the median and the 99th percentile of its
// samples, in milliseconds, as the benchmark's counters (their names after prefix).
// Nothing for no samples.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

inline void reportDelays(benchmark::State& state, std::vector<double> samples, const std::string& prefix = "") {
  if (samples.empty()) return;
  std::sort(samples.begin(), samples.end());
  state.counters[prefix + "median_ms"] = samples[samples.size() / 2];
  state.counters[prefix + "p99_ms"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
}
