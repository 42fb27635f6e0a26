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

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "app/WallClock.h"
#include "engine/CentralCore.h"
#include "engine/clones/DeliveryLanes.h"
#include "engine/keyboard/KeyCapture.h"
#include "engine/keyboard/KeyBroadcast.h"
#include "platform/win32/Win32Platform.h"
#include "tests/support/win32/DemoClients.h"

namespace {

constexpr int kCallRounds = 400;
constexpr int kKeys = 30;
constexpr int kWindowCounts[] = {2, 5, 8};
constexpr DWORD kKeyGapMs = 25;

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p / 100.0 * (v.size() - 1) + 0.5))];
}

void print(const char* what, const std::vector<double>& v, const char* unit) {
  std::printf("  %-44s median %8.1f  p99 %8.1f %s  (n=%zu)\n", what, percentile(v, 50), percentile(v, 99), unit,
              v.size());
}

// Microseconds of f, kCallRounds times.
std::vector<double> timed(const std::function<void()>& f) {
  std::vector<double> out;
  LARGE_INTEGER freq, a, b;
  QueryPerformanceFrequency(&freq);
  for (int i = 0; i < kCallRounds; ++i) {
    QueryPerformanceCounter(&a);
    f();
    QueryPerformanceCounter(&b);
    out.push_back((b.QuadPart - a.QuadPart) * 1e6 / freq.QuadPart);
  }
  return out;
}

struct Client {
  std::string log;
  HWND window = nullptr;
};

std::vector<Client> startClients(DemoClients& clients, int n, int round) {
  std::vector<Client> out;
  for (int i = 0; i < n; ++i) {
    Client c;
    c.log = clients.file("keys" + std::to_string(round) + "-" + std::to_string(i) + ".log");
    std::string cmd = "\"" + clients.exe() + "\" \"key path\" \"" + c.log + "\" " + std::to_string(10 + i * 150) +
                      " 40 130 200";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
      clients.own(pi.dwProcessId);
      CloseHandle(pi.hThread);
      CloseHandle(pi.hProcess);
    }
    out.push_back(c);
  }
  for (Client& c : out) {
    c.window = DemoClients::window(c.log);
    clients.own(c.window);
  }
  return out;
}

// The times (µs since 1970) of the key messages a client logged since then.
std::vector<unsigned long long> keyTimes(const Client& c, unsigned long long since) {
  std::vector<unsigned long long> out;
  for (const std::string& line : DemoClients::lines(c.log)) {
    unsigned long long t = 0;
    char name[32] = {};
    if (std::sscanf(line.c_str(), "%llu %31s", &t, name) == 2 && t >= since &&
        (std::string(name) == "WM_KEYDOWN" || std::string(name) == "WM_KEYUP")) {
      out.push_back(t);
    }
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

struct FanOut {
  std::vector<double> held;                 // µs the deciding thread was held, per key event
  std::vector<std::vector<double>> copies;  // per event: each copy's arrival (ms), sorted
};

// One engine typing into n windows, the two paths taking turns tap by tap, so that
// both meet the same load of the machine: [0] sequential, [1] lanes.
std::array<FanOut, 2> fanOut(Win32Platform& m, int n, int round) {
  std::array<FanOut, 2> out;
  DemoClients clients;  // the windows of this round close with it
  std::vector<Client> cs = startClients(clients, n, round);
  CentralCore core(m.platform);
  core.modes().active = true;
  for (size_t i = 0; i < cs.size(); ++i) {
    const std::string name = "window " + std::to_string(i);
    core.addWindowClone(reinterpret_cast<WindowHandle>(cs[i].window), false, name.c_str(), false, false, false,
                        false, Key());
  }
  core.deliveryLanes().start();
  const WindowHandle typed = reinterpret_cast<WindowHandle>(cs[0].window);
  std::vector<unsigned long long> handed;
  std::vector<int> modeOf;
  LARGE_INTEGER freq, a, b;
  QueryPerformanceFrequency(&freq);
  const unsigned long long since = wall_clock_us();
  for (int i = 0; i < 2 * kKeys; ++i) {
    const int mode = i % 2;
    core.deliveryLanes().setSequential(mode == 0);
    for (uint32_t message : {0x100u, 0x101u}) {
      const Key key('A' + i % 20, message == 0x101u ? 0xC0000001u : 1u, 0);
      handed.push_back(wall_clock_us());
      modeOf.push_back(mode);
      QueryPerformanceCounter(&a);
      core.keyBroadcast().broadcastKey(typed, message, key);
      QueryPerformanceCounter(&b);
      out[mode].held.push_back((b.QuadPart - a.QuadPart) * 1e6 / freq.QuadPart);
      Sleep(kKeyGapMs);
    }
    core.deliveryLanes().drain();
  }
  std::vector<std::vector<unsigned long long>> got;
  for (size_t i = 1; i < cs.size(); ++i) {
    eventually([&] { return keyTimes(cs[i], since).size() >= handed.size(); });
    got.push_back(keyTimes(cs[i], since));
  }
  for (size_t e = 0; e < handed.size(); ++e) {
    std::vector<double> row;
    for (const auto& times : got) {
      if (e < times.size()) row.push_back((static_cast<double>(times[e]) - static_cast<double>(handed[e])) / 1000.0);
    }
    std::sort(row.begin(), row.end());
    out[modeOf[e]].copies.push_back(row);
  }
  return out;
}

void printFanOut(int n, const char* mode, const FanOut& f) {
  std::printf("  %d windows, %-10s: deciding thread held median %7.0f us p99 %7.0f us; copy arrival ms "
              "(median/p99):", n, mode, percentile(f.held, 50), percentile(f.held, 99));
  const size_t copies = static_cast<size_t>(n - 1);
  for (size_t r : {size_t{0}, copies / 2, copies - 1}) {
    std::vector<double> v;
    for (const auto& row : f.copies) {
      if (r < row.size()) v.push_back(row[r]);
    }
    std::printf("  #%zu %.2f/%.2f", r + 1, percentile(v, 50), percentile(v, 99));
    if (copies == 1) break;
  }
  std::printf("\n");
}

}  // namespace

int main() {
  Win32Platform machine;
  DemoClients clients;
  if (!clients.found()) return 1;
  std::printf("(every figure below is from a machine shared with other work: read medians, not single runs)\n");
  int round = 0;
  {
    std::vector<Client> one = startClients(clients, 1, round++);
    if (!one[0].window) {
      std::printf("the demo window did not start\n");
      return 1;
    }
    measureCalls(one[0]);
  }
  measureHandOver();
  measureHookToInputThread(machine);
  std::printf("the engine's fan-out (key handed to KeyBroadcast, real API; %d taps each way, %lu ms apart):\n",
              kKeys, kKeyGapMs);
  for (int n : kWindowCounts) {
    const std::array<FanOut, 2> f = fanOut(machine, n, round++);
    printFanOut(n, "sequential", f[0]);
    printFanOut(n, "lanes", f[1]);
  }
  return 0;
}
