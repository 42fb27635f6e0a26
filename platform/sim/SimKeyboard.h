#pragma once
// The keyboard layout of the in-memory platform: a US keyboard, so tests see the
// same scan codes the system reports for it.

#include <cstdint>

class SimKeyboard {
 public:
  // Virtual-key code to set-1 scan code (MAPVK_VK_TO_VSC); every other translation,
  // and a key the layout does not have, gives 0.
  static uint32_t map_virtual_key(uint32_t code, uint32_t map_type);
};
