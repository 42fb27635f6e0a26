#pragma once
// The standard layouts of game windows on one screen: one window; a main window with
// the others in a row along its right or bottom edge; a main window with a small one
// over its lower right part (picture in picture); four quarters. The maximizer panel
// lays them out on a monitor in its pixels, the setup wizard on its preview; both get
// the same rectangles for the same size.

#include <cstdint>
#include <vector>

#include "foundation/KaRect.h"

class StandardLayout {
 public:
  // The layout types, as the wizard keeps them (bits, so that a set can be stored).
  enum Type : int {
    kNone = 0,
    kOne = 1,
    kTwo = 2,
    kPip = 4,
    kThree = 8,
    kFour = 16,
    kTwoByTwo = 32,
    kFive = 64,
  };

  struct Result {
    // The main window's region first.
    std::vector<KaRect> regions;
    // The size a game in the layout is run at: half the main region's width and
    // height (for the four quarters, a quarter's: half the screen each way).
    int32_t centreX = 0, centreY = 0;
  };

  // How many windows the type holds (0 for none or an unknown type).
  static int windowCount(int type);
  // The type that fits a number of windows best: 1 "1", 2 "pip", 3 "3", 4 "4", more "5".
  static int forWindows(int count);
  // The regions of a layout on a width x height screen (integer division throughout).
  // side: the other windows stacked down the right edge; otherwise side by side
  // along the bottom.
  static Result regions(int type, int32_t width, int32_t height, bool side);
};
