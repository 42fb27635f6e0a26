#include "net/peers/LinkColour.h"

#include <mutex>

namespace {
std::mutex g_gate;
LinkColour g_colour;
int g_selector = 0;  // 0 red, 1 green, 2 blue

uint16_t& component(LinkColour& c, int selector) {
  return selector == 0 ? c.red : selector == 1 ? c.green : c.blue;
}
}  // namespace

// The selected component drops by one step; below the floor it is full again and the
// next component is selected, so after a few links the sequence comes back to white.
LinkColour LinkColour::next() {
  std::lock_guard<std::mutex> lock(g_gate);
  uint16_t& c = component(g_colour, g_selector);
  const int lowered = static_cast<int>(c) - kStep;
  if (lowered < kFloor) {
    c = 255;
    g_selector = (g_selector + 1) % 3;
  } else {
    c = static_cast<uint16_t>(lowered);
  }
  return g_colour;
}

void LinkColour::reset_sequence() {
  std::lock_guard<std::mutex> lock(g_gate);
  g_colour = LinkColour{};
  g_selector = 0;
}
