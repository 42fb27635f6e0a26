#pragma once
// The input side of the platform: what the engine asks of the system's keyboard.
// (Posting messages, keyboard state and hooks join this interface with the engine.)

#include <cstdint>

class IInput {
 public:
  virtual ~IInput() = default;
  // MapVirtualKeyA: code translated as map_type says (winval::MAPVK_*); 0 when none.
  virtual uint32_t map_virtual_key(uint32_t code, uint32_t map_type) = 0;
};
