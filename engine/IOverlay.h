#pragma once
// The on-screen overlay that shows override and the suspended modes over the game.
// This class is also the engine's default without one: nothing is shown.

class IOverlay {
 public:
  virtual ~IOverlay() = default;

  // Makes the overlay window when there is none yet (broadcasting switched on).
  virtual void create() {}
  // A mode changed: the overlay shows the modes as they are now.
  virtual void update() {}
};
