#pragma once
// The engine's screen regions (the window arranger): what the key pipeline, the
// housekeeping tick and the command thread ask of them. This class is also the
// engine's default without regions: no swaps, nothing to forget, and room for
// every launch.

#include "engine/keys/Key.h"
#include "platform/IWindows.h"

class Clone;

class IRegions {
 public:
  virtual ~IRegions() = default;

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
};
