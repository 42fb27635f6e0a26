#pragma once
// What the key-path measurements share: demo windows started for a round and the
// times of the keys their logs show, the figures' percentiles, and taps handed to an
// engine with its two delivery paths taking turns tap by tap (so that both meet the
// same load of the machine), each copy's arrival read from the windows' own logs.

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/WallClock.h"
#include "engine/CentralCore.h"
#include "engine/clones/DeliveryLanes.h"
#include "tests/support/win32/DemoClients.h"

namespace keypath {

constexpr int kTaps = 30;
constexpr DWORD kKeyGapMs = 25;

inline double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p / 100.0 * (v.size() - 1) + 0.5))];
}

inline void print(const char* what, const std::vector<double>& v, const char* unit) {
  std::printf("  %-48s median %8.1f  p99 %8.1f %s  (n=%zu)\n", what, percentile(v, 50), percentile(v, 99), unit,
              v.size());
}

inline double microseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
  LARGE_INTEGER freq;
  QueryPerformanceFrequency(&freq);
  return (to.QuadPart - from.QuadPart) * 1e6 / freq.QuadPart;
}

struct Client {
  std::string log;
  HWND window = nullptr;
};

// n demo windows side by side, their logs named after the round; null windows for
// those that did not start.
inline std::vector<Client> startClients(DemoClients& clients, int n, const std::string& round) {
  std::vector<Client> out;
  for (int i = 0; i < n; ++i) {
    Client c;
    c.log = clients.file("keys" + round + "-" + std::to_string(i) + ".log");
    clients.start("key path", c.log, std::to_string(10 + i * 150) + " 40 130 200");
    out.push_back(c);
  }
  for (Client& c : out) {
    c.window = DemoClients::window(c.log);
    clients.own(c.window);
  }
  return out;
}

// A key the taps never type ('A' + i % 20 runs to 'T'), for finding out whether a
// link is up: keyTimes counts it apart, so that a late copy of it cannot take a
// tap's place in a window's row.
constexpr uint32_t kProbeKey = 'Z';

// The times (µs since 1970) of the key messages a client logged since then: the
// taps' keys, or with probes the probe key's.
inline std::vector<unsigned long long> keyTimes(const Client& c, unsigned long long since, bool probes = false) {
  std::vector<unsigned long long> out;
  for (const std::string& line : DemoClients::lines(c.log)) {
    unsigned long long t = 0, key = 0;
    unsigned message = 0;
    char name[32] = {};
    if (std::sscanf(line.c_str(), "%llu %31s msg=%x w=%llx", &t, name, &message, &key) == 4 && t >= since &&
        (std::string(name) == "WM_KEYDOWN" || std::string(name) == "WM_KEYUP") && (key == kProbeKey) == probes) {
      out.push_back(t);
    }
  }
  return out;
}

// Makes each window a game window of core.
inline void addClones(CentralCore& core, const std::vector<Client>& cs) {
  for (size_t i = 0; i < cs.size(); ++i) {
    const std::string name = "window " + std::to_string(i);
    core.addWindowClone(reinterpret_cast<WindowHandle>(cs[i].window), false, name.c_str(), false, false, false,
                        false, Key());
  }
}

struct FanOut {
  std::vector<double> held;                 // µs the handing thread was held, per key event
  std::vector<std::vector<double>> copies;  // per event: each copy's arrival (ms), sorted
};

// kTaps taps of each path handed on by hand(message, key), the delivering engine's
// two paths taking turns tap by tap: [0] sequential, [1] lanes. Each copy's arrival
// is its time in a receiver's log after the key was handed on; a copy that never
// comes leaves its row short.
inline std::array<FanOut, 2> tapTurns(CentralCore& delivering, const std::vector<Client>& receivers,
                                      const std::function<void(uint32_t, const Key&)>& hand) {
  std::array<FanOut, 2> out;
  delivering.deliveryLanes().start();
  std::vector<unsigned long long> handed;
  std::vector<int> modeOf;
  const unsigned long long since = wall_clock_us();
  for (int i = 0; i < 2 * kTaps; ++i) {
    const int mode = i % 2;
    delivering.deliveryLanes().setSequential(mode == 0);
    for (uint32_t message : {0x100u, 0x101u}) {
      const Key key('A' + i % 20, message == 0x101u ? 0xC0000001u : 1u, 0);
      handed.push_back(wall_clock_us());
      modeOf.push_back(mode);
      LARGE_INTEGER a, b;
      QueryPerformanceCounter(&a);
      hand(message, key);
      QueryPerformanceCounter(&b);
      out[mode].held.push_back(microseconds(a, b));
      Sleep(kKeyGapMs);
    }
    delivering.deliveryLanes().drain();
  }
  std::vector<std::vector<unsigned long long>> got;
  for (const Client& c : receivers) {
    eventually([&] { return keyTimes(c, since).size() >= handed.size(); });
    got.push_back(keyTimes(c, since));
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

// One line: how long the handing thread was held, and the first, middle and last
// copy's arrival of `copies` copies per key.
inline void printFanOut(const std::string& what, size_t copies, const FanOut& f) {
  std::printf("  %-24s: handing thread held median %7.0f us p99 %7.0f us; copy arrival ms (median/p99):",
              what.c_str(), percentile(f.held, 50), percentile(f.held, 99));
  size_t shown = copies;  // none yet
  for (size_t r : {size_t{0}, copies / 2, copies - 1}) {
    if (r == shown) continue;
    shown = r;
    std::vector<double> v;
    for (const auto& row : f.copies) {
      if (r < row.size()) v.push_back(row[r]);
    }
    std::printf("  #%zu %.2f/%.2f", r + 1, percentile(v, 50), percentile(v, 99));
  }
  std::printf("\n");
}

}  // namespace keypath
