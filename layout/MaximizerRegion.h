#pragma once
// One slot of the region list: the window shown in the region now (current; 0: the
// slot is free), the window the region was given to by name (home; 0: no owner),
// and the region's definition. After an assignment current and home are the same
// window; a picture-in-picture swap changes current only.

#include "engine/settings/RegionSpecs.h"
#include "platform/IWindows.h"

class MonitorTable;

class MaximizerRegion {
 public:
  explicit MaximizerRegion(const RegionSpec& spec) : spec(spec) {}

  // Puts the window into the region: it becomes current (also when it is 0 or gone),
  // and a live window is moved and sized to fill the region, on top of the others
  // or not as the region says.
  void applyRegion(WindowHandle window, IWindows& windows, const MonitorTable& monitors);

  WindowHandle current = 0;
  WindowHandle home = 0;
  RegionSpec spec;
};
