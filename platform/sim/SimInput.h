#pragma once
// The keyboard of the in-memory platform: a US keyboard layout, so tests see the
// same scan codes the system reports for it.

#include <cstdint>

#include "IInput.h"

class SimInput : public IInput {
 public:
  // Virtual-key code to set-1 scan code (MAPVK_VK_TO_VSC); every other translation,
  // and a key the layout does not have, gives 0.
  uint32_t map_virtual_key(uint32_t code, uint32_t map_type) override;
};
