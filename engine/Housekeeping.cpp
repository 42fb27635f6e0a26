#include "engine/Housekeeping.h"

#include <vector>

#include "engine/EngineModes.h"
#include "engine/clones/Clone.h"
#include "engine/clones/CloneList.h"
#include "engine/clones/CloneRegistry.h"
#include "engine/settings/Settings.h"
#include "engine/settings/SoundIds.h"
#include "foundation/MsClock.h"
#include "platform/ISystem.h"
#include "platform/Platform.h"
#include "platform/WinValues.h"

namespace {

uint32_t nonZero(uint32_t t) { return t == 0 ? 1 : t; }

}  // namespace

Housekeeping::Housekeeping(const Parts& parts)
    : p_(parts), autoAdd_(parts.settings, *parts.platform.windows, parts.modes, parts.clones, parts.registry) {}

bool Housekeeping::due(uint32_t now, uint32_t when) {
  return when == 0 || ms_after(now, when) >= 0;
}

void Housekeeping::tick() {
  GateLock lock(gate_);
  if (p_.modes.stopping) return;
  if (first_) takeForegroundSettings();
  const uint32_t now = p_.platform.system->time_ms();
  startupCommand(now);
  sweepDeadClones();
  autoAdd(now);
  remind(now);
  savePosition(now);
}

uint32_t Housekeeping::takeParameter(uint32_t get, uint32_t set, uint32_t minimum) {
  ISystem& system = *p_.platform.system;
  uint32_t saved = minimum;
  if (system.get_system_parameter(get, saved)) system.set_system_parameter(set, 0);
  return saved < minimum ? minimum : saved;
}

void Housekeeping::takeForegroundSettings() {
  first_ = false;
  // Without this the system only flashes a game's taskbar button instead of
  // bringing the game forward.
  savedTimeout_ =
      takeParameter(winval::SPI_GETFOREGROUNDLOCKTIMEOUT, winval::SPI_SETFOREGROUNDLOCKTIMEOUT, kMinLockTimeout);
  savedFlash_ =
      takeParameter(winval::SPI_GETFOREGROUNDFLASHCOUNT, winval::SPI_SETFOREGROUNDFLASHCOUNT, kMinFlashCount);
  changed_ = true;
}

void Housekeeping::restoreForegroundSettings() {
  GateLock lock(gate_);
  if (!changed_) return;
  if (p_.settings.closeAllOnExit) p_.registry.closeAllApplications();
  ISystem& system = *p_.platform.system;
  system.set_system_parameter(winval::SPI_SETFOREGROUNDLOCKTIMEOUT, savedTimeout_);
  system.set_system_parameter(winval::SPI_SETFOREGROUNDFLASHCOUNT, savedFlash_);
  changed_ = false;
}

void Housekeeping::startupCommand(uint32_t now) {
  Settings& s = p_.settings;
  const uint32_t when = s.startupDue;
  if (when == 0 || ms_after(now, when) < 0) return;
  // It waits for a main window to type it into.
  if (!p_.mainWindow.installed()) return;
  s.startupDue = 0;
  const std::string command = s.startupCmd.c_str();
  p_.mainWindow->runCommandLine(command.c_str());
}

void Housekeeping::sweepDeadClones() {
  IWindows& windows = *p_.platform.windows;
  std::vector<uint32_t> dead;
  {
    GateLock lock(p_.clones.gate());
    p_.clones.forEach([&](Clone& clone) {
      if (!clone.localWindowClone() || windows.is_window(clone.window())) return;
      p_.regions->forgetWindows(clone);
      p_.mouse->dropClickerWindow(clone.window());
      dead.push_back(clone.id());
    });
  }
  // Removed outside the walk: the removal tells the peers, whose lock comes first.
  for (uint32_t id : dead) p_.registry.removeCloneById(id, true);
  p_.regions->clearDeadWindows();
}

void Housekeeping::autoAdd(uint32_t now) {
  Settings& s = p_.settings;
  if (!s.autoAdd || s.autoAddTitle.empty() || !due(now, nextScan_)) return;
  autoAdd_.scan();
  nextScan_ = nonZero(now + kScanInterval);
}

void Housekeeping::remind(uint32_t now) {
  Settings& s = p_.settings;
  if (!p_.modes.attention() || !s.enableAudioReminder || !due(now, p_.modes.nextReminder)) return;
  s.sounds.play(sound_id::kOverrideReminder);
  p_.modes.nextReminder = nonZero(now + static_cast<uint32_t>(s.reminderDelay) * 1000u);
}

void Housekeeping::windowMoved(int32_t x, int32_t y, int32_t z) {
  GateLock lock(gate_);
  Settings& s = p_.settings;
  if (!placementTracking_ || (x == s.lastX && y == s.lastY)) return;
  s.lastX = x_ = x;
  s.lastY = y_ = y;
  s.lastZ = z_ = z;
  pendingSave_ = nonZero(p_.platform.system->time_ms() + kSaveDelay);
}

void Housekeeping::savePosition(uint32_t now) {
  if (pendingSave_ == 0 || ms_after(now, pendingSave_) < 0) return;
  if (!placementTracking_) return;
  // When the file cannot be written the save stays pending for the next tick.
  if (p_.settings.saveLastPosition(x_, y_, z_)) pendingSave_ = 0;
}
