// The key pipeline's costs on the simulated desktop: the hook's enqueue, the input
// thread's decision and fan-out per key with 2 and 8 game windows, and the delay
// from the hook to the other windows for the first key after an idle spell, with
// and without the hook waking the input thread.
//
// The simulated system sleeps no real time in the fan-out's 1 ms pauses, so the
// decision figures are the engine's own work, not the system's sleeps.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/CentralCore.h"
#include "engine/keyboard/KeyCapture.h"
#include "engine/keyboard/KeyPipeline.h"
#include "platform/WinValues.h"
#include "platform/sim/SimPlatform.h"
#include "tests/support/DelayFigures.h"

namespace {

using namespace winval;

// A desktop with n game windows, each a clone of an engine that is not started.
struct Desk {
  explicit Desk(int games, const std::string& folder) {
    sim.system.folder = folder;
    sim.system.now = 1000000;
    sim.system.max_real_sleep_ms = 0;
    core = std::make_unique<CentralCore>(sim.platform);
    core->modes().active = true;
    for (int i = 0; i < games; ++i) {
      const WindowHandle w = sim.desktop.create_window("wow " + std::to_string(i), "GxWindowClass");
      core->addWindowClone(w, false, "", false, false, false, false, Key());
      windows.push_back(w);
    }
    sim.desktop.set_foreground(windows.empty() ? 0 : windows[0]);
    sim.desktop.set_logging(false);
  }
  SimPlatform sim;
  std::unique_ptr<CentralCore> core;
  std::vector<WindowHandle> windows;
};

void BM_HookEnqueue(benchmark::State& state) {
  Desk desk(0, "/nonexistent/bench-hook");
  KeyCapture& capture = desk.core->keyCapture();
  KeyHookRecord r{'A', 0x1E, LLKHF_UP, 0};
  for (auto _ : state) {
    // What the hook procedure does for one event; the pop keeps the ring from filling.
    KeyCapture::hookProcedure(&capture, 0, WM_KEYUP, r);
    capture.pop();
  }
}
BENCHMARK(BM_HookEnqueue);

void BM_DecisionPerKey(benchmark::State& state) {
  Desk desk(static_cast<int>(state.range(0)), "/nonexistent/bench-decision");
  KeyRingEntry down, up;
  down.message = WM_KEYDOWN;
  down.record = {'A', 0x1E, 0, 0};
  down.foreground = desk.windows[0];
  up = down;
  up.message = WM_KEYUP;
  up.record.flags = LLKHF_UP;
  for (auto _ : state) {
    down.record.time += 400;
    up.record.time = down.record.time + 1;
    desk.core->keyPipeline().processKeyEvent(down);
    desk.core->keyPipeline().processKeyEvent(up);
  }
  state.SetItemsProcessed(state.iterations() * 2);
  state.SetLabel(std::to_string(state.range(0)) + " windows, per key stroke (down and up)");
}
BENCHMARK(BM_DecisionPerKey)->Arg(2)->Arg(8);

// From the hook to the post into the other window, for a key typed after idle_ms of
// nothing (plus a spread of 0 to 99 ms, so the key falls anywhere in the input
// thread's waits): after 400 ms the thread has backed off to its longest waits.
void BM_FirstKeyAfterIdle(benchmark::State& state) {
  const bool wake = state.range(0) != 0;
  const auto idle = std::chrono::milliseconds(state.range(1));
  static int serial = 0;
  Desk desk(2, "/nonexistent/bench-idle-" + std::to_string(++serial));
  desk.sim.desktop.set_logging(true);
  desk.core->keyCapture().setWakeOnKey(wake);
  desk.core->start();
  const WindowHandle other = desk.windows[1];
  std::vector<double> samples;
  int round = 0;
  for (auto _ : state) {
    const auto spread = std::chrono::milliseconds(state.range(1) ? (++round * 37) % 100 : 0);
    std::this_thread::sleep_for(idle + spread);
    // The key-down is measured; its key-up follows outside the idle time (a key-up
    // alone, of a key the engine never saw go down, reaches no window).
    const size_t before = desk.sim.desktop.log(other).size();
    desk.sim.system.now += 100;
    const KeyHookRecord down{'A', 0x1E, 0, desk.sim.system.now.load()};
    const auto t0 = std::chrono::steady_clock::now();
    desk.sim.desktop.feed_key(WM_KEYDOWN, down);
    while (desk.sim.desktop.log(other).size() == before) std::this_thread::yield();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - t0;
    samples.push_back(took.count() * 1000.0);
    state.SetIterationTime(took.count());
    desk.sim.desktop.feed_key(WM_KEYUP, KeyHookRecord{'A', 0x1E, LLKHF_UP, desk.sim.system.now.load()});
    while (desk.sim.desktop.log(other).back().message != WM_KEYUP) std::this_thread::yield();
  }
  reportDelays(state, samples);
  state.SetLabel(std::string(wake ? "with" : "without") + " the wake, after " +
                 std::to_string(state.range(1)) + " ms idle");
}
BENCHMARK(BM_FirstKeyAfterIdle)
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 400})
    ->Args({0, 400})
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
