#pragma once
// The picture-in-picture swap: which windows change regions when a region's PiP
// hotkey is released while window p has the focus.
//
// With a region main (home A) and a region pip (home B, hotkey K): K with the focus
// on A in main shows B in main and A in pip, and B is to get the focus; K again
// with the focus on B does nothing; K with the focus on A (now in pip) puts both
// back and B is to get the focus. A third region pip2 (home C, hotkey K2) pressed
// while main shows B moves three windows: pip gets its own B back, pip2 shows A and
// main shows C.

#include <cstddef>
#include <functional>
#include <vector>

#include "engine/keys/Key.h"
#include "layout/MaximizerRegion.h"
#include "platform/IWindows.h"

class PipSwap {
 public:
  using Slots = std::vector<MaximizerRegion>;
  // Places a window into a slot (applyRegion).
  using Apply = std::function<void(MaximizerRegion& slot, WindowHandle window)>;

  struct Result {
    bool swapped = false;
    WindowHandle target = 0;     // the window that is to get the focus
    std::vector<size_t> slots;   // the slots whose windows may have changed
  };

  // Decides and places (the caller holds the region list's gate).
  static Result run(Slots& slots, WindowHandle p, const Key& key, const Apply& apply);

 private:
  static MaximizerRegion* first(Slots& slots, const std::function<bool(const MaximizerRegion&)>& pred);
};
