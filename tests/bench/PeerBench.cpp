// The delay a key takes across two hops of PCs: from the key entering the
// broadcast on PC A to its post into the game window of PC C, passed on by PC B,
// over real UDP sockets on 127.0.0.1 (each PC an engine on its own simulated
// desktop). Median and 99th percentile are printed; nothing is asserted. Twice:
// plain links (/0), and every PC with the same group key (/1).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/CentralCore.h"
#include "engine/keyboard/KeyPipeline.h"
#include "engine/keyboard/KeyRingEntry.h"
#include "net/peers/RouterPeers.h"
#include "platform/WinValues.h"
#include "platform/sim/SimPlatform.h"
#include "tests/support/DelayFigures.h"
#include "tests/support/LoopbackPeers.h"

namespace {

using namespace winval;
using Clock = std::chrono::steady_clock;

// One PC with one game window and a router on the first free port from `from` up.
struct Pc {
  Pc(uint32_t now, int32_t from, const char* groupKey) {
    // No settings file to find: the engine keeps its defaults.
    sim.system.folder = "/nonexistent/bench-peer-" + std::to_string(from);
    sim.system.now = now;  // clone identifiers come from the clock: each PC its own
    core = std::make_unique<CentralCore>(sim.platform);
    core->modes().active = true;
    core->settings().groupKey = groupKey;
    peers = &startLoopbackPeers(*core, from);
    window = sim.desktop.create_window("game", "GxWindowClass", 0);
    core->addWindowClone(window, false, "game", false, false, false, false, Key());
    sim.desktop.set_foreground(window);
  }
  std::string address() const { return loopbackAddress(*core); }

  SimPlatform sim;
  std::unique_ptr<CentralCore> core;
  RouterPeers* peers = nullptr;
  WindowHandle window = 0;
};

// One key stroke typed into A's game window; the delay until C's window has one
// more message, or a negative value when it never came.
double stroke(Pc& a, Pc& c, uint32_t vk) {
  const size_t before = c.sim.desktop.log(c.window).size();
  KeyRingEntry down;
  // Message ids are built from the clock's second and millisecond: a simulated
  // clock that stood still in its second would build ids the peers have just seen.
  a.sim.system.now += 400;
  a.sim.system.calendar += 1;
  down.message = WM_KEYDOWN;
  down.record = {vk, 0x1E, 0, a.sim.system.now.load()};
  down.foreground = a.window;
  KeyRingEntry up = down;
  up.message = WM_KEYUP;
  up.record.flags = LLKHF_UP;
  up.record.time += 1;
  const auto t0 = Clock::now();
  a.core->keyPipeline().processKeyEvent(down);
  const auto deadline = t0 + std::chrono::seconds(2);
  while (c.sim.desktop.log(c.window).size() == before) {
    if (Clock::now() > deadline) return -1;
    std::this_thread::yield();
  }
  const std::chrono::duration<double, std::milli> took = Clock::now() - t0;
  a.core->keyPipeline().processKeyEvent(up);
  std::this_thread::sleep_for(std::chrono::milliseconds(2));  // the key-up crosses too
  return took.count();
}

void BM_KeyOverTwoHops(benchmark::State& state) {
  const char* key = state.range(0) != 0 ? "bench group" : "";
  Pc a(1000000, 48100, key), b(1000300, 48300, key), c(1000600, 48500, key);
  a.peers->connectPeer(b.address());
  b.peers->connectPeer(c.address());
  // The links are up once a key gets through.
  bool linked = false;
  for (int i = 0; i < 50 && !linked; ++i) {
    linked = stroke(a, c, 'W') >= 0;
    if (!linked) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (!linked) {
    state.SkipWithError("the three PCs did not link on 127.0.0.1");
    return;
  }
  std::vector<double> samples;
  int lost = 0;
  for (auto _ : state) {
    const double ms = stroke(a, c, 'A');
    if (ms < 0) {
      ++lost;
      continue;
    }
    samples.push_back(ms);
    state.SetIterationTime(ms / 1000.0);
  }
  if (samples.empty()) return;
  reportDelays(state, samples);
  state.counters["lost"] = lost;
  state.SetLabel(std::string(*key ? "sealed" : "plain") + ": broadcast on A to the post into C's window, passed on by B");
}
BENCHMARK(BM_KeyOverTwoHops)->Arg(0)->Arg(1)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
