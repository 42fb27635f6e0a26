// Where the time of a key's local delivery goes, under Wine with the real API and
// democlient.exe windows. Figures are printed, never asserted.
//
// 1. Each Win32 call that typing one key into one window makes (most go through
//    the Wine server): its median and 99th percentile.
// 2. The engine's fan-out on the real platform for 2, 5 and 8 windows (one typed
//    into, the others get copies), on the sequential path and with the delivery
//    lanes (taking turns tap by tap in one engine, so that both meet the same load):
//    how long the deciding thread is held (decision and hand-over), and each copy's
//    arrival after the key was handed to the engine (first, middle, last to arrive),
//    read from the windows' own logs.
// 3. Handing a job from one thread to a waiting one (a lane's wake): from the signal
//    to the waiter running, for each way of waking; and the hook's hand-over to the
//    input thread (KeyCapture's ring and wake on the real API): from the hook's
//    queueing of a key to the waiting input thread holding it.
#include <windows.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "engine/CentralCore.h"
#include "engine/keyboard/KeyCapture.h"
#include "engine/keyboard/KeyBroadcast.h"
#include "platform/win32/Win32Platform.h"
#include "tests/bench/win32/KeyPathKit.h"

namespace {

using namespace keypath;

constexpr int kCallRounds = 400;
constexpr int kWindowCounts[] = {2, 5, 8};

// Microseconds of f, kCallRounds times.
std::vector<double> timed(const std::function<void()>& f) {
  std::vector<double> out;
  for (int i = 0; i < kCallRounds; ++i) {
    LARGE_INTEGER a, b;
    QueryPerformanceCounter(&a);
    f();
    QueryPerformanceCounter(&b);
    out.push_back(microseconds(a, b));
  }
  return out;
}

void measureCalls(const Client& c) {
  std::printf("Win32 calls of one key into one window, microseconds:\n");
  const DWORD self = GetCurrentThreadId();
  const DWORD game = GetWindowThreadProcessId(c.window, nullptr);
  BYTE state[256] = {};
  print("GetWindowThreadProcessId (the game's thread)", timed([&] { GetWindowThreadProcessId(c.window, nullptr); }),
        "us");
  print("IsWindow (the window still there)", timed([&] { IsWindow(c.window); }), "us");
  print("MapVirtualKey (scan code)", timed([&] { MapVirtualKeyA('A', MAPVK_VK_TO_VSC); }), "us");
  print("AttachThreadInput on + off", timed([&] {
          AttachThreadInput(self, game, TRUE);
          AttachThreadInput(self, game, FALSE);
        }),
        "us");
  AttachThreadInput(self, game, TRUE);
  print("GetKeyboardState (attached)", timed([&] { GetKeyboardState(state); }), "us");
  print("SetKeyboardState (attached)", timed([&] { SetKeyboardState(state); }), "us");
  AttachThreadInput(self, game, FALSE);
  print("PostMessage (WM_NULL)", timed([&] { PostMessageA(c.window, WM_NULL, 0, 0); }), "us");
  std::vector<double> sleeps;
  for (double us : timed([] { Sleep(1); })) sleeps.push_back(us);
  print("Sleep(1) (the pause after each post)", sleeps, "us");
}

// Microseconds from waking a waiting thread to its running, kCallRounds times: wait
// runs on the other thread until woken, wake on this one.
std::vector<double> handOver(const std::function<void()>& wait, const std::function<void()>& wake) {
  LARGE_INTEGER freq;
  QueryPerformanceFrequency(&freq);
  std::atomic<long long> woke{0};
  std::atomic<bool> waiting{false}, done{false};
  std::thread waiter([&] {
    while (!done.load()) {
      waiting = true;
      wait();
      LARGE_INTEGER t;
      QueryPerformanceCounter(&t);
      woke = t.QuadPart;
    }
  });
  std::vector<double> out;
  for (int i = 0; i < kCallRounds; ++i) {
    while (!waiting.load()) Sleep(0);
    Sleep(1);  // the waiter is asleep in its wait by now
    waiting = false;
    woke = 0;
    if (i == kCallRounds - 1) done = true;
    LARGE_INTEGER a;
    QueryPerformanceCounter(&a);
    wake();
    while (woke.load() == 0) Sleep(0);
    out.push_back((woke.load() - a.QuadPart) * 1e6 / freq.QuadPart);
  }
  waiter.join();
  return out;
}

void measureHandOver() {
  std::printf("handing a job to a waiting thread, signal to the waiter running, microseconds:\n");
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  print("event (SetEvent, WaitForSingleObject)", handOver([&] { WaitForSingleObject(event, INFINITE); },
                                                          [&] { SetEvent(event); }),
        "us");
  CloseHandle(event);
  std::mutex mu;
  std::condition_variable cv;
  bool ready = false;
  print("std::condition_variable", handOver(
                                       [&] {
                                         std::unique_lock<std::mutex> lock(mu);
                                         cv.wait(lock, [&] { return ready; });
                                         ready = false;
                                       },
                                       [&] {
                                         { std::lock_guard<std::mutex> lock(mu); ready = true; }
                                         cv.notify_one();
                                       }),
        "us");
  SRWLOCK srw = SRWLOCK_INIT;
  CONDITION_VARIABLE wcv = CONDITION_VARIABLE_INIT;
  bool wready = false;
  print("SRWLOCK + CONDITION_VARIABLE", handOver(
                                            [&] {
                                              AcquireSRWLockExclusive(&srw);
                                              while (!wready) SleepConditionVariableSRW(&wcv, &srw, INFINITE, 0);
                                              wready = false;
                                              ReleaseSRWLockExclusive(&srw);
                                            },
                                            [&] {
                                              AcquireSRWLockExclusive(&srw);
                                              wready = true;
                                              ReleaseSRWLockExclusive(&srw);
                                              WakeConditionVariable(&wcv);
                                            }),
        "us");
  volatile LONG word = 0;
  print("WaitOnAddress, WakeByAddressSingle", handOver(
                                                  [&] {
                                                    LONG zero = 0;
                                                    while (word == 0) WaitOnAddress(&word, &zero, sizeof word, INFINITE);
                                                    word = 0;
                                                  },
                                                  [&] {
                                                    word = 1;
                                                    WakeByAddressSingle(const_cast<LONG*>(&word));
                                                  }),
        "us");
}

// The input thread's side as InputThread runs it: wait, take what the ring holds.
void measureHookToInputThread(Win32Platform& m) {
  std::atomic<bool> setupOpen{false};
  KeyCapture capture(m.platform, setupOpen);
  LARGE_INTEGER freq;
  QueryPerformanceFrequency(&freq);
  std::atomic<long long> took{0};
  std::atomic<bool> done{false};
  std::thread input([&] {
    while (!done.load()) {
      capture.waitForKey(1000);
      while (capture.front()) {
        LARGE_INTEGER t;
        QueryPerformanceCounter(&t);
        capture.pop();
        took = t.QuadPart;
      }
    }
  });
  std::vector<double> out;
  for (int i = 0; i < kCallRounds; ++i) {
    while (!capture.consumerWaiting()) Sleep(0);
    Sleep(1);  // asleep in its wait by now
    took = 0;
    const KeyHookRecord r{static_cast<uint32_t>('A' + i % 20), 0x1E, LLKHF_UP, GetTickCount()};
    LARGE_INTEGER a;
    QueryPerformanceCounter(&a);
    capture.queue(HC_ACTION, WM_KEYUP, r);  // key-ups are never thinned
    while (took.load() == 0) Sleep(0);
    out.push_back((took.load() - a.QuadPart) * 1e6 / freq.QuadPart);
  }
  done = true;
  capture.interrupt();
  input.join();
  print("the hook's key to the waiting input thread", out, "us");
}

// One engine typing into n windows (the first typed into, the others get copies).
std::array<FanOut, 2> fanOut(Win32Platform& m, int n, int round) {
  DemoClients clients;  // the windows of this round close with it
  const std::vector<Client> cs = startClients(clients, n, std::to_string(round));
  CentralCore core(m.platform);
  core.modes().active = true;
  addClones(core, cs);
  const WindowHandle typed = reinterpret_cast<WindowHandle>(cs[0].window);
  return tapTurns(core, std::vector<Client>(cs.begin() + 1, cs.end()),
                  [&](uint32_t message, const Key& key) { core.keyBroadcast().broadcastKey(typed, message, key); });
}

}  // namespace

int main() {
  Win32Platform machine;
  DemoClients clients;
  if (!clients.found()) return 1;
  std::printf("(every figure below is from a machine shared with other work: read medians, not single runs)\n");
  int round = 0;
  {
    std::vector<Client> one = startClients(clients, 1, std::to_string(round++));
    if (!one[0].window) {
      std::printf("the demo window did not start\n");
      return 1;
    }
    measureCalls(one[0]);
  }
  measureHandOver();
  measureHookToInputThread(machine);
  std::printf("the engine's fan-out (key handed to KeyBroadcast, real API; %d taps each way, %lu ms apart):\n",
              kTaps, kKeyGapMs);
  for (int n : kWindowCounts) {
    const std::array<FanOut, 2> f = fanOut(machine, n, round++);
    printFanOut(std::to_string(n) + " windows, sequential", n - 1, f[0]);
    printFanOut(std::to_string(n) + " windows, lanes", n - 1, f[1]);
  }
  return 0;
}
