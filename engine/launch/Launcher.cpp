#include "engine/launch/Launcher.h"

#include <cinttypes>
#include <cstdio>

#include "engine/CentralCore.h"
#include "engine/EngineModes.h"
#include "engine/clones/CloneList.h"
#include "engine/clones/CloneRegistry.h"
#include "engine/clones/WinClone.h"
#include "engine/settings/Command.h"
#include "engine/settings/Settings.h"
#include "foundation/MsClock.h"
#include "foundation/TextCase.h"
#include "platform/IProcesses.h"
#include "platform/ISystem.h"
#include "platform/Platform.h"
#include "platform/WinValues.h"

namespace {

constexpr uint32_t kPauseSlice = 100;
constexpr int32_t kDefaultWidth = 800, kDefaultHeight = 600;

int32_t onePixelMore(int32_t n) { return n < INT32_MAX ? n + 1 : n; }

}  // namespace

Launcher::Launcher(const Parts& parts) : p_(parts) {}

std::unique_ptr<ILauncher> Launcher::make(CentralCore& core) {
  return std::make_unique<Launcher>(
      Parts{core.platform(), core.settings(), core.modes(), core.clones(), core.cloneRegistry(), core.regions()});
}

// ---------------------------------------------------------------- the command line

std::string Launcher::programFolder(const std::string& action) {
  std::string program = action;
  if (!action.empty() && action[0] == '"') {
    const size_t end = action.find('"', 1);
    program = action.substr(1, end == std::string::npos ? std::string::npos : end - 1);
  } else {
    // Arguments may hold backslashes too: the program ends with its ".exe".
    const std::string lower = lower_text(action.c_str());
    for (size_t at = lower.find(".exe"); at != std::string::npos; at = lower.find(".exe", at + 1)) {
      const size_t after = at + 4;
      if (after == lower.size() || lower[after] == ' ' || lower[after] == '"') {
        program = action.substr(0, after);
        break;
      }
    }
  }
  const size_t cut = program.find_last_of('\\');
  return cut == std::string::npos ? std::string() : program.substr(0, cut);
}

bool Launcher::startsGame(const std::string& action) {
  const std::string lower = lower_text(action.c_str());
  return lower.find("wow.exe") != std::string::npos || lower.find("wowclassic.exe") != std::string::npos;
}

// ---------------------------------------------------------------- launch

void Launcher::launch(const Command& command) {
  // A program typed on the command line comes as a command that is only its text.
  const std::string action = command.action.empty() ? command.name.c_str() : command.action.c_str();
  const std::string region = command.region.c_str();
  ProcessStart start;
  start.commandLine = action;
  start.folder = programFolder(action);
  int32_t resWidth = kDefaultWidth, resHeight = kDefaultHeight;
  RegionPlace place;
  if (p_.settings.maximizerEnabled && !region.empty() && !action.empty() && p_.regions->freePlace(region, place)) {
    start.placed = true;
    start.x = place.screen.left, start.y = place.screen.top;
    // One pixel more each way than the region, as the start-up size always was.
    start.width = onePixelMore(place.screen.width());
    start.height = onePixelMore(place.screen.height());
    resWidth = place.gameWidth, resHeight = place.gameHeight;
  }
  if (startsGame(action)) prepareGame(command, start.folder, resWidth, resHeight);

  IProcesses& processes = *p_.platform.processes;
  ProcessInfo process;
  if (!processes.create_process(start, process)) return;  // nothing is reported
  p_.platform.system->sleep_ms(kStartPause);
  const WindowHandle window = waitForInput(process.handle) ? searchWindow(process.id) : 0;
  processes.close_handle(process.handle);
  if (window != 0) setUp(command, window, process.id);
}

void Launcher::prepareGame(const Command& command, const std::string& folder, int32_t resWidth,
                           int32_t resHeight) {
  WowConfig::Edit e;
  e.useAccount = command.useAccount != 0;
  e.email = command.email.c_str();
  if (e.useAccount && !command.subAccount.empty()) {
    e.accountList = WowConfig::buildAccountList(p_.settings.commands, e.email, command.subAccount.c_str());
  }
  e.fpsForeground = command.fpsForeground, e.fpsBackground = command.fpsBackground;
  const std::string region = command.region.c_str();
  RegionPlace place;
  // Without a free place of its region the client starts where it likes: the window
  // lines stay as they were, the rest is written all the same.
  if (p_.settings.maximizerEnabled && !region.empty() && p_.regions->freePlace(region, place)) {
    e.windowed = true;
    e.width = place.screen.width();
    e.height = place.screen.height();
    e.resolutionWidth = resWidth, e.resolutionHeight = resHeight;
  }
  // A configuration that is missing or cannot be written: the launch goes on.
  WowConfig::edit(folder, e);
}

bool Launcher::pause(uint32_t ms) {
  for (uint32_t slept = 0; slept < ms; slept += kPauseSlice) {
    if (p_.modes.stopping) return false;
    p_.platform.system->sleep_ms(ms - slept < kPauseSlice ? ms - slept : kPauseSlice);
  }
  return !p_.modes.stopping;
}

bool Launcher::waitForInput(uintptr_t process) {
  ISystem& system = *p_.platform.system;
  const uint32_t start = system.time_ms();
  // Counted as well as timed: a clock that stands still still ends the wait.
  for (uint32_t waited = 0; waited < kIdleLimit; waited += kIdleStep) {
    const uint32_t result = p_.platform.processes->wait_for_input_idle(process, kIdleStep);
    if (result == winval::WAIT_FAILED) return false;
    if (result != winval::WAIT_TIMEOUT || p_.modes.stopping) break;
    if (ms_after(system.time_ms(), start) >= static_cast<int32_t>(kIdleLimit)) break;
  }
  return !p_.modes.stopping;
}

WindowHandle Launcher::searchWindow(uint32_t processId) {
  ISystem& system = *p_.platform.system;
  const uint32_t start = system.time_ms();
  for (uint32_t searched = 0;; searched += kSearchStep) {
    if (const WindowHandle w = findWindow(processId)) return w;
    if (searched >= kSearchLimit || ms_after(system.time_ms(), start) >= static_cast<int32_t>(kSearchLimit)) break;
    if (!pause(kSearchStep)) break;
  }
  return 0;
}

WindowHandle Launcher::findWindow(uint32_t processId) {
  IWindows& windows = *p_.platform.windows;
  for (WindowHandle w : windows.top_level_windows()) {
    uint32_t owner = 0;
    windows.window_thread(w, &owner);
    if (owner != processId || !windows.is_window_visible(w)) continue;
    if (windows.window_text(w).empty() || windows.class_name(w).find('#') != std::string::npos) continue;
    return w;
  }
  return 0;
}

// ---------------------------------------------------------------- the window found

void Launcher::setUp(const Command& command, WindowHandle window, uint32_t processId) {
  const std::string region = command.region.c_str();
  if (p_.settings.maximizerEnabled && !region.empty()) p_.regions->placeWindow(window, region);
  setProcessAffinity(command.cpuMask, processId);
  p_.registry.addWindowClone(window, command.excludeRR, command.name.c_str(), command.alwaysOnTop,
                             command.lockInForeground, command.receiveOnly, true, command.bringToTop);
  std::string regionKeymap;
  const bool inRegion = !region.empty() && p_.regions->regionKeymap(region, regionKeymap);
  GateLock lock(p_.clones.gate());
  auto* clone = dynamic_cast<WinClone*>(p_.registry.findClone(window));
  if (!clone) return;
  if (!command.keymapFile.empty()) clone->giveKeymap(command.keymapFile.c_str());
  if (inRegion) clone->giveRegionKeymap(regionKeymap.c_str());
}

void Launcher::setProcessAffinity(uint64_t mask, uint32_t processId) {
  if (mask == 0 || processId == 0) return;
  IProcesses& processes = *p_.platform.processes;
  ISystem& system = *p_.platform.system;
  char text[512];
  const uintptr_t process =
      processes.open_process(processId, winval::PROCESS_QUERY_INFORMATION | winval::PROCESS_SET_INFORMATION);
  if (process == 0) {
    std::snprintf(text, sizeof text, "could not open process pid(%" PRIu32 ")", processId);
    system.message_box(text, "error opening process", winval::MB_ICONINFORMATION);
    return;
  }
  uint64_t processMask = 0, systemMask = 0;
  processes.process_affinity(process, processMask, systemMask);
  // Only CPUs the process may use already: none in common changes nothing.
  const uint64_t wanted = processMask & mask;
  if (wanted != 0 && !processes.set_process_affinity(process, wanted)) {
    std::snprintf(text, sizeof text, "pid(%" PRIu32 ") mask(0x%" PRIx64 ") \nerror: %s ", processId, wanted,
                  processes.last_error_text().c_str());
    system.message_box(text, "set affinity error", winval::MB_OK);
  }
  processes.close_handle(process);
}
