#include "engine/mouse/ClickerWindows.h"

void ClickerWindows::setRegion(WindowHandle window, const std::string& region) {
  GateLock lock(gate_);
  if (region.empty()) sets_.erase(window);
  else sets_[window] = region;
}

void ClickerWindows::drop(WindowHandle window) {
  GateLock lock(gate_);
  sets_.erase(window);
}

std::string ClickerWindows::setOf(WindowHandle window) const {
  GateLock lock(gate_);
  auto it = sets_.find(window);
  return it == sets_.end() ? std::string() : it->second;
}
