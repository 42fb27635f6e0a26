#pragma once
// The engine's 1000 ms housekeeping tick: the system's foreground lock (taken on
// the first tick so that game windows can be brought forward, given back at exit),
// the start-up command, clones whose windows have gone, the auto-add scan, the
// override reminder and the main window's position.

#include <atomic>
#include <cstdint>

#include "engine/Component.h"
#include "engine/IMainWindow.h"
#include "engine/IMouse.h"
#include "engine/IRegions.h"
#include "engine/launch/AutoAddScan.h"
#include "foundation/MutexGate.h"

class CloneList;
class CloneRegistry;
class Settings;
struct EngineModes;
struct Platform;

class Housekeeping {
 public:
  static constexpr uint32_t kScanInterval = 2000;
  static constexpr uint32_t kSaveDelay = 100;
  // The values given back at exit are never below these.
  static constexpr uint32_t kMinLockTimeout = 30;
  static constexpr uint32_t kMinFlashCount = 3;

  // What the tick reads and acts on.
  struct Parts {
    Platform& platform;
    Settings& settings;
    EngineModes& modes;
    CloneList& clones;
    CloneRegistry& registry;
    Component<IMainWindow>& mainWindow;
    Component<IRegions>& regions;
    Component<IMouse>& mouse;
  };

  explicit Housekeeping(const Parts& parts);

  // One tick (one at a time: the timer and a test may both call).
  void tick();
  // Gives the system its foreground settings back, when the first tick changed them;
  // with close_all_on_exit every game is asked to close first.
  void restoreForegroundSettings();
  bool foregroundChanged() const { return changed_; }
  uint32_t savedLockTimeout() const { return savedTimeout_; }
  uint32_t savedFlashCount() const { return savedFlash_; }

  // The main window moved: saved soon, once placement tracking is on.
  void windowMoved(int32_t x, int32_t y, int32_t z);
  // On once the main window has finished setting itself up.
  void setPlacementTracking(bool on) { placementTracking_ = on; }

  // A 32-bit millisecond time is due: 0 (never set) or not after now.
  static bool due(uint32_t now, uint32_t when);

 private:
  void takeForegroundSettings();
  uint32_t takeParameter(uint32_t get, uint32_t set, uint32_t minimum);
  void startupCommand(uint32_t now);
  void sweepDeadClones();
  void autoAdd(uint32_t now);
  void remind(uint32_t now);
  void savePosition(uint32_t now);

  Parts p_;
  AutoAddScan autoAdd_;
  std::atomic<bool> placementTracking_{false};
  MutexGate gate_;
  bool first_ = true;
  bool changed_ = false;
  uint32_t savedTimeout_ = kMinLockTimeout;
  uint32_t savedFlash_ = kMinFlashCount;
  uint32_t nextScan_ = 0;
  uint32_t pendingSave_ = 0;  // 0: nothing to save
  int32_t x_ = 0, y_ = 0, z_ = 0;
};
