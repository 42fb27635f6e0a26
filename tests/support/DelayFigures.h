#pragma once
// The figures a delay benchmark prints: the median and the 99th percentile of its
// samples, in milliseconds, as the benchmark's counters. Nothing for no samples.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

inline void reportDelays(benchmark::State& state, std::vector<double> samples) {
  if (samples.empty()) return;
  std::sort(samples.begin(), samples.end());
  state.counters["median_ms"] = samples[samples.size() / 2];
  state.counters["p99_ms"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
}
