#pragma once
// The engine's screen regions (the window arranger): what the key pipeline, the
// housekeeping tick, the command thread, the launcher, the settings and the main
// window ask of them. This class is also the engine's default without regions: no
// swaps, nothing to forget, room for every launch, and no region to go into.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/keys/Key.h"
#include "engine/settings/RegionSpecs.h"
#include "foundation/KaRect.h"
#include "platform/IWindows.h"

class Clone;

// A free slot as a launch sees it: where its window goes on the screen and the
// in-game resolution for a client started into it (-1: leave the game's own).
struct RegionPlace {
  KaRect screen{};
  int32_t gameWidth = -1;
  int32_t gameHeight = -1;
};

class IRegions {
 public:
  virtual ~IRegions() = default;

  // ---- the key pipeline, the housekeeping tick and the command thread
  // The picture-in-picture hotkey of the region whose current window is the
  // foreground window: true when a swap should be queued.
  virtual bool findSwap(const Key& key, WindowHandle foreground) { return false; }
  // Slots that show the clone's windows forget them (its window has gone). The
  // caller holds the clone list's gate.
  virtual void forgetWindows(Clone& clone) {}
  // Slots whose current window has gone are cleared.
  virtual void clearDeadWindows() {}
  // Whether a launch has a free slot to go into.
  virtual bool hasFreeSlot() { return true; }

  // ---- the settings (loaded, or applied by the editor or the wizard)
  // The regions to hold; the settings' region copy follows. 0, or -1 for more than
  // RegionSpec::kMaxRegions (nothing changes).
  virtual int setRegions(const std::vector<RegionSpec>& specs) { return 0; }

  // ---- the launcher
  // The first slot named name that shows no window: true with its place.
  virtual bool freePlace(const std::string& name, RegionPlace& out) { return false; }
  // A launched window into the first free slot named name: frame stripped, moved
  // there and the slot's own. False when no such slot is free.
  virtual bool placeWindow(WindowHandle window, const std::string& name) { return false; }
  // The keymap file of the first region named name; false when none has that name.
  virtual bool regionKeymap(const std::string& name, std::string& out) { return false; }

  // ---- the main window
  // The swap the PiP hotkey asked for ("@swap" with the foreground window, the key's
  // code, modifier bits and second number), run on the user-interface thread: true
  // when windows were exchanged.
  virtual bool swap(WindowHandle window, uint32_t code, int32_t modifiers, uint32_t second) {
    return false;
  }
  // The name of the region that shows the window now; empty when none does.
  virtual std::string regionOf(WindowHandle window) { return {}; }
  // The names of the regions no window owns yet, in slot order (the clone menu).
  virtual std::vector<std::string> freeRegions() { return {}; }
  // The clone menu's "maximizer...": the window without its frame in the region,
  // which becomes its own, and the region's keymap for its clone. 0, or -1 when no
  // region has that name or it is held.
  virtual int maximize(WindowHandle window, const std::string& name) { return -1; }
  // "un-maximize": the frame back, the region released, its keymap gone from the
  // clone. 0, or -1 when the window is in no region.
  virtual int unmaximize(WindowHandle window) { return -1; }
};
