// How long a named command takes from being queued to its client being listed as
// a clone, under Wine with the real API: democlient.exe started into a screen
// region on the command thread, for one client (three times) and for five queued
// at once. Figures are printed, never asserted.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/CentralCore.h"
#include "engine/clones/Clone.h"
#include "engine/clones/CloneList.h"
#include "engine/launch/CommandLoop.h"
#include "engine/launch/Launcher.h"
#include "layout/Maximizer.h"
#include "platform/win32/Win32Platform.h"
#include "tests/support/win32/DemoClients.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// Queues n commands, each into a region of its own; the times (ms after queuing)
// at which the engine listed 1, 2, ... n clones. Empty when they did not all come.
std::vector<double> run(Win32Platform& m, DemoClients& clients, int n, int round) {
  CentralCore core(m.platform);
  core.monitors = m.system.monitors();
  EngineComponents parts;
  parts.regions = Maximizer::make;
  parts.launcher = Launcher::make;
  core.install(parts);
  core.settings().maximizerEnabled = 1;
  std::vector<RegionSpec> regions;
  for (int i = 0; i < n; ++i) {
    const std::string name = "r" + std::to_string(i);
    regions.emplace_back(KaRect{i * 250, 0, i * 250 + 240, 200}, 0, 1, 0, 0, Key(), name.c_str(), 800, 600, 0, "");
  }
  core.regions()->setRegions(regions);
  std::vector<double> listed;
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < n; ++i) {
    Command c;
    c.name = ("client" + std::to_string(i)).c_str();
    const std::string log = clients.file("round" + std::to_string(round) + "-" + std::to_string(i) + ".log");
    c.action = ("\"" + clients.exe() + "\" \"timed client\" " + log).c_str();
    c.region = ("r" + std::to_string(i)).c_str();
    core.queueCommand(c);
  }
  core.commandLoop().start();
  while (static_cast<int>(listed.size()) < n && ms_since(start) < 120000) {
    while (static_cast<int>(core.clones().size()) > static_cast<int>(listed.size())) listed.push_back(ms_since(start));
    Sleep(5);
  }
  core.modes().stopping = true;
  core.commandLoop().stop();
  for (uint32_t id : core.clones().ids()) {
    const WindowHandle w = core.clones().findById(id)->window();
    DWORD pid = 0;
    GetWindowThreadProcessId(reinterpret_cast<HWND>(w), &pid);
    clients.own(pid);
    clients.own(reinterpret_cast<HWND>(w));
  }
  if (static_cast<int>(listed.size()) < n) listed.clear();
  return listed;
}

}  // namespace

int main() {
  Win32Platform machine;
  DemoClients clients;
  if (!clients.found()) return 1;
  std::printf("command queued -> clone listed (democlient.exe into a region, real API under Wine)\n");
  int round = 0;
  for (int i = 0; i < 3; ++i) {
    const std::vector<double> t = run(machine, clients, 1, round++);
    if (t.empty()) std::printf("  1 client: not listed within 120 s\n");
    else std::printf("  1 client, run %d: %.0f ms\n", i + 1, t[0]);
  }
  const std::vector<double> t = run(machine, clients, 5, round++);
  if (t.empty()) {
    std::printf("  5 clients: not all listed within 120 s\n");
  } else {
    std::printf("  5 clients queued at once: listed after");
    for (double ms : t) std::printf(" %.0f", ms);
    std::printf(" ms (%.0f ms a client)\n", t.back() / 5);
  }
  return 0;
}
