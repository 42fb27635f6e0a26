// GRDeque throughput: an item handed from a producer thread to a consumer thread
// (the router's and the command queue's use), and push + pop on one thread with
// nobody else around (the bare cost of the gate and the semaphore).

#include <benchmark/benchmark.h>

#include <thread>

#include "foundation/GRDeque.h"

namespace {

// The queue's semaphore counts at most 0xFFFF items; the producer stays well below.
constexpr size_t kBacklog = 4096;

void BM_GRDequeHandOver(benchmark::State& state) {
  GRDeque<int64_t> queue;
  const int64_t items = state.max_iterations;
  std::thread producer([&] {
    for (int64_t i = 0; i < items; ++i) {
      if ((i & 255) == 0)
        while (queue.size() > kBacklog) std::this_thread::yield();
      queue.push_back(i);
    }
  });
  int64_t sum = 0;
  for (auto _ : state) {
    int64_t v = 0;
    queue.pop_front(v);
    sum += v;
  }
  producer.join();
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GRDequeHandOver)->UseRealTime();

void BM_GRDequeUncontended(benchmark::State& state) {
  GRDeque<int64_t> queue;
  int64_t v = 0;
  for (auto _ : state) {
    queue.push_back(v);
    queue.pop_front(v);
    benchmark::DoNotOptimize(v);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GRDequeUncontended);

}  // namespace

BENCHMARK_MAIN();
