#pragma once
// The engine's region list: up to RegionSpec::kMaxRegions slots, each a region and
// the windows it shows, under one gate (the region lock, last in the lock order:
// the peers' lock, the clone list's gate, then this one). The settings' region copy
// follows every change of the list; the list's added and removing notifications
// announce slots as they come and go.
//
// A slot holds on to its windows across setRegions exactly when its name stays:
// names compare without regard to case everywhere.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/IMouse.h"
#include "engine/keys/Key.h"
#include "engine/settings/RegionSpecs.h"
#include "foundation/KaVector.h"
#include "foundation/MutexGate.h"
#include "layout/MaximizerRegion.h"
#include "platform/IWindows.h"

class MonitorTable;

class RegionList {
 public:
  using Slots = std::vector<MaximizerRegion>;

  // copy is the settings' region copy; mouse keeps the clicker sets of windows.
  RegionList(IWindows& windows, const MonitorTable& monitors, std::vector<RegionSpec>& copy,
             Component<IMouse>& mouse);
  RegionList(const RegionList&) = delete;
  RegionList& operator=(const RegionList&) = delete;

  // The regions to hold: slots whose name is still there take their new definition
  // and move their window to it; the others go (their windows stay where they are);
  // new names get free slots. 0, or -1 for more than kMaxRegions (nothing changes).
  int setRegions(const std::vector<RegionSpec>& specs);

  // A window into the first free slot of that name (which becomes its home), or,
  // with window 0, that slot emptied; with no name, the slot showing the window
  // released. 0 when a slot changed, -1 when none qualified.
  int assignByName(WindowHandle window, const char* name);

  // Copies of the first slot that matches; none when no slot does. The PiP key
  // matches when it has a key code and equals key.
  std::optional<MaximizerRegion> findByPipKey(const Key& key);
  std::optional<MaximizerRegion> findByCurrent(WindowHandle window);
  std::optional<MaximizerRegion> findByName(const std::string& name);

  // The screen rectangle of the first slot of that name that shows no window: 0, or
  // -1 when there is none (or the name is empty).
  int freeRectByName(const std::string& name, KaRect& out);
  // Whether any slot shows no window.
  bool hasFreeSlot();
  // Slots whose current window has gone show none.
  void clearDeadWindows();
  // Slots forget these windows: as the window shown and as the owner.
  void forgetWindows(const std::vector<WindowHandle>& windows);

  // f(slots) under the gate, for the operations made of several steps (the swap,
  // the launcher's placement).
  template <typename F>
  auto with(F&& f) {
    return slots_.with(std::forward<F>(f));
  }
  // A slot's window placed as applyRegion does (the caller holds the gate).
  void apply(MaximizerRegion& slot, WindowHandle window);
  // The first slot with that name (null when none; the caller holds the gate).
  static MaximizerRegion* named(Slots& slots, const std::string& name);

  size_t size() { return slots_.size(); }
  MutexGate& gate() { return slots_.gate(); }
  MsgCB& added() { return slots_.added(); }
  MsgCB& removing() { return slots_.removing(); }

 private:
  void keepOrRemove(std::vector<RegionSpec>& pending);
  template <typename P>
  std::optional<MaximizerRegion> findFirst(P&& pred);

  IWindows& windows_;
  const MonitorTable& monitors_;
  std::vector<RegionSpec>& copy_;
  Component<IMouse>& mouse_;
  KaVector<MaximizerRegion, MutexGate> slots_;
};
