#pragma once
// The system's keyboard.

#include <cstdint>

#include "IInput.h"

class Win32Input : public IInput {
 public:
  uint32_t map_virtual_key(uint32_t code, uint32_t map_type) override;
};
