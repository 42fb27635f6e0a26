#pragma once
// Threads that each take a gate again and again and count while inside it: what
// they counted and how often two were inside at once (the gate alone guards the
// count, which is deliberately not atomic).

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "foundation/MutexGate.h"

struct GateContention {
  long counted = 0;
  int overlaps = 0;
};

// inside(round) runs with the gate held, after the count.
inline GateContention contendFor(MutexGate& gate, int threads, int rounds,
                                 const std::function<void(int)>& inside = {}) {
  GateContention result;
  std::atomic<int> in{0};
  std::atomic<int> overlaps{0};
  std::vector<std::thread> running;
  for (int t = 0; t < threads; ++t) {
    running.emplace_back([&] {
      for (int i = 0; i < rounds; ++i) {
        GateLock lock(gate);
        if (in.fetch_add(1) != 0) ++overlaps;
        ++result.counted;
        if (inside) inside(i);
        in.fetch_sub(1);
      }
    });
  }
  for (auto& t : running) t.join();
  result.overlaps = overlaps.load();
  return result;
}
