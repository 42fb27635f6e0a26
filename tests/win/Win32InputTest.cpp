#include "Win32Input.h"

#include <gtest/gtest.h>

#include "WinValues.h"

namespace {

// The system's scan codes for a US keyboard: the in-memory platform's keyboard
// gives the same, so the engine's tests see what a real window would get.
TEST(Win32Input, ScanCodesOfAUsKeyboard) {
  struct Case {
    uint32_t vk, scan;
  } cases[] = {
      {winval::VK_F1, 0x3B}, {winval::VK_F12, 0x58}, {'A', 0x1E}, {'Z', 0x2C}, {'3', 0x04},
      {'0', 0x0B}, {winval::VK_ESCAPE, 0x01}, {winval::VK_SPACE, 0x39}, {winval::VK_RETURN, 0x1C},
      {winval::VK_LSHIFT, 0x2A}, {winval::VK_RSHIFT, 0x36}, {winval::VK_LCONTROL, 0x1D},
      {winval::VK_LMENU, 0x38}, {0xBD, 0x0C}, {0xDE, 0x28},
  };
  Win32Input input;
  for (const Case& c : cases) {
    EXPECT_EQ(input.map_virtual_key(c.vk, winval::MAPVK_VK_TO_VSC), c.scan) << "vk " << c.vk;
  }
  EXPECT_EQ(input.map_virtual_key(0, winval::MAPVK_VK_TO_VSC), 0u);
}

}  // namespace
