// The mouse's costs: what the mouse hook does for one event (the enqueue), and the
// delay from a pointer move over a game window of PC A to the fake cursor's move in
// the game window of PC B, over real UDP sockets on 127.0.0.1 with click passing on
// (each PC an engine on its own simulated desktop). The second is mostly the link's
// 100 ms gathering of moves. Median and 99th percentile are printed; nothing is
// asserted.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/CentralCore.h"
#include "engine/ICursors.h"
#include "engine/mouse/Mouse.h"
#include "net/peers/RouterPeers.h"
#include "platform/WinValues.h"
#include "platform/sim/SimPlatform.h"
#include "tests/support/DelayFigures.h"
#include "tests/support/LoopbackPeers.h"

namespace {

using namespace winval;
using Clock = std::chrono::steady_clock;

// Fake cursors that note when they were last moved.
class TimedCursors : public ICursors {
 public:
  void moveCursor(uint32_t, int32_t, int32_t) override { moves.fetch_add(1); }
  std::atomic<uint64_t> moves{0};
};

// One PC with one 400 x 300 game window, the engine's mouse and a router on the
// first free port from `from` up.
struct Pc {
  Pc(uint32_t now, int32_t from) {
    sim.system.folder = "/nonexistent/bench-mouse-" + std::to_string(from);
    sim.system.now = now;
    sim.system.metrics[SM_CXSCREEN] = 1920;
    sim.system.metrics[SM_CYSCREEN] = 1080;
    core = std::make_unique<CentralCore>(sim.platform);
    core->modes().active = true;
    auto timed = std::make_unique<TimedCursors>();
    cursors = timed.get();
    core->cursors().install(std::move(timed));
    core->mouse().install(Mouse::make(*core));
    mouse = static_cast<Mouse*>(&*core->mouse());
    mouse->capture().installHook();
    peers = &startLoopbackPeers(*core, from);
    window = sim.desktop.create_window("game", "GxWindowClass", 0, 0, KaRect{0, 0, 400, 300});
    core->addWindowClone(window, false, "game", false, false, false, false, Key());
    sim.desktop.set_foreground(window);
  }
  std::string address() const { return loopbackAddress(*core); }
  void move(int32_t x, int32_t y) {
    sim.system.now += 50;
    sim.desktop.feed_mouse(WM_MOUSEMOVE, MouseHookRecord{x, y, 0, 0, sim.system.now.load()});
    while (core->mouse()->processQueued()) {
    }
  }

  SimPlatform sim;
  std::unique_ptr<CentralCore> core;
  RouterPeers* peers = nullptr;
  Mouse* mouse = nullptr;
  TimedCursors* cursors = nullptr;
  WindowHandle window = 0;
};

void BM_MouseHookEnqueue(benchmark::State& state) {
  SimPlatform sim;
  sim.system.folder = "/nonexistent/bench-mouse-hook";
  CentralCore core(sim.platform);
  Mouse mouse({sim.platform, core.modes(), core.settings(), core.texts(), core.clones(), core.cloneRegistry(),
               core.modeSwitches(), core.keyBroadcast(), core.keyCapture(), core.commandQueue(), core.deliveryLanes(),
               core.peers(), core.mainWindow()});
  MouseCapture& capture = mouse.capture();
  const MouseHookRecord r{100, 100, 0, 0, 0};
  for (auto _ : state) {
    // What the hook procedure does for one click; the pop keeps the ring from filling.
    MouseCapture::hookProcedure(&capture, 0, WM_LBUTTONDOWN, r);
    capture.pop();
  }
}
BENCHMARK(BM_MouseHookEnqueue);

// One move on A; the delay until B's fake cursor moved, or a negative value when it never did.
double moveOnce(Pc& a, Pc& b, int32_t x) {
  const uint64_t before = b.cursors->moves.load();
  const auto t0 = Clock::now();
  a.move(x, 100);
  const auto deadline = t0 + std::chrono::seconds(2);
  while (b.cursors->moves.load() == before) {
    if (Clock::now() > deadline) return -1;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  const std::chrono::duration<double, std::milli> took = Clock::now() - t0;
  return took.count();
}

void BM_MoveToPeersFakeCursor(benchmark::State& state) {
  Pc a(1000000, 48700), b(1000300, 48900);
  a.peers->connectPeer(b.address());
  a.core->setClickPassing(true, true);
  bool linked = false;
  for (int i = 0; i < 50 && !linked; ++i) {
    linked = b.core->modes().clickPassing && moveOnce(a, b, 10 + i) >= 0;
    if (!linked) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (!linked) {
    state.SkipWithError("the two PCs did not link on 127.0.0.1");
    return;
  }
  std::vector<double> samples;
  int lost = 0, x = 0;
  for (auto _ : state) {
    // Moves come at any moment of the link's 100 ms round, not just after a flush.
    state.PauseTiming();
    std::this_thread::sleep_for(std::chrono::milliseconds((x * 37) % 100));
    state.ResumeTiming();
    const double ms = moveOnce(a, b, 50 + (x++ % 300));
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
  state.SetLabel("pointer move over A's window to the fake cursor's move in B's window");
}
BENCHMARK(BM_MoveToPeersFakeCursor)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
