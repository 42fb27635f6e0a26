#include "Win32Input.h"

#include <windows.h>

uint32_t Win32Input::map_virtual_key(uint32_t code, uint32_t map_type) {
  return MapVirtualKeyA(code, map_type);
}
