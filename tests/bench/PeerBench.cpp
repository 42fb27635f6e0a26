// The delay a key takes across two hops of PCs: from the key entering the
// broadcast on PC A to its post into the game window of PC C, passed on by PC B,
// over real UDP sockets on 127.0.0.1 (each PC an engine on its own simulated
// desktop). Median and 99th percentile are printed; nothing is asserted. Twice:
// plain links (/0), and every PC with the same group key (/1).
//
// And what the copies of the keys cost, over one link through a relay that loses
// none (/0) or a tenth (/10) of the datagrams each way: the datagrams a key (its
// key-down and key-up) takes from A to B, reports of held keys included; when each
// copy of a key event came after its first; the delay to B's window; the presses
// that never arrived.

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
#include "tests/support/LossyRelay.h"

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

// One key event typed into A's game window; the delay until C's window has one
// more message, or a negative value when none came within patience.
double keyEvent(Pc& a, Pc& c, const KeyRingEntry& e, std::chrono::milliseconds patience) {
  const size_t before = c.sim.desktop.log(c.window).size();
  const auto t0 = Clock::now();
  a.core->keyPipeline().processKeyEvent(e);
  const auto deadline = t0 + patience;
  while (c.sim.desktop.log(c.window).size() == before) {
    if (Clock::now() > deadline) return -1;
    std::this_thread::yield();
  }
  const std::chrono::duration<double, std::milli> took = Clock::now() - t0;
  return took.count();
}

// A key-down and its key-up of vk typed into A's game window.
std::pair<KeyRingEntry, KeyRingEntry> tap(Pc& a, uint32_t vk) {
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
  return {down, up};
}

// One key stroke typed into A's game window; the delay until C's window has one
// more message, or a negative value when it never came.
double stroke(Pc& a, Pc& c, uint32_t vk) {
  const auto [down, up] = tap(a, vk);
  const double took = keyEvent(a, c, down, std::chrono::seconds(2));
  if (took < 0) return took;
  a.core->keyPipeline().processKeyEvent(up);
  std::this_thread::sleep_for(std::chrono::milliseconds(2));  // the key-up crosses too
  return took;
}

// Whether a key typed on A gets to C's window within five seconds (the links are up).
bool linked(Pc& a, Pc& c) {
  for (int i = 0; i < 50; ++i) {
    if (stroke(a, c, 'W') >= 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

void BM_KeyOverTwoHops(benchmark::State& state) {
  const char* key = state.range(0) != 0 ? "bench group" : "";
  Pc a(1000000, 48100, key), b(1000300, 48300, key), c(1000600, 48500, key);
  a.peers->connectPeer(b.address());
  b.peers->connectPeer(c.address());
  if (!linked(a, c)) {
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

// Taps from A to B through the relay, each key held 30 ms and 30 ms between taps
// (a quick typist's keys): the figures of the copies.
void BM_KeyCopiesThroughALossyLink(benchmark::State& state) {
  constexpr auto kHeld = std::chrono::milliseconds(30);
  const double loss = static_cast<double>(state.range(0)) / 100.0;
  Pc a(2000000, 48700, ""), b(2000300, 48900, "");
  LossyRelay relay(a.core->address().port(), b.core->address().port(), 26);
  a.peers->connectPeer("127.0.0.1:" + std::to_string(relay.port()));
  if (!linked(a, b)) {
    state.SkipWithError("the two PCs did not link through the relay on 127.0.0.1");
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));  // the reports of that W are over
  relay.setLoss(loss);
  const size_t before = relay.count(LossyRelay::kForth, false) + relay.count(LossyRelay::kForth, true);
  std::vector<double> samples;
  int taps = 0, lost = 0;
  for (auto _ : state) {
    const auto [down, up] = tap(a, 'A');
    const auto t0 = Clock::now();
    const double ms = keyEvent(a, b, down, kHeld);
    if (ms < 0) ++lost;
    else samples.push_back(ms);
    std::this_thread::sleep_until(t0 + kHeld);
    a.core->keyPipeline().processKeyEvent(up);
    std::this_thread::sleep_for(kHeld);
    ++taps;
    state.SetIterationTime(ms < 0 ? 0.03 : ms / 1000.0);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));  // the last reports
  const size_t forth = relay.count(LossyRelay::kForth, false) + relay.count(LossyRelay::kForth, true) - before;
  reportDelays(state, samples);
  const std::vector<std::vector<double>> copies = relay.copyDelays();
  for (size_t i = 0; i < copies.size(); ++i) reportDelays(state, copies[i], "send" + std::to_string(i + 2) + "_");
  state.counters["datagrams_per_key"] = taps ? static_cast<double>(forth) / taps : 0;
  state.counters["lost_presses"] = lost;
  state.SetLabel("tap on A to the post into B's window, " + std::to_string(state.range(0)) +
                 "% lost each way; sendN: the N-th send of a key event after its first, at the relay");
}
BENCHMARK(BM_KeyCopiesThroughALossyLink)->Arg(0)->Arg(10)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
