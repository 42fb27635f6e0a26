#pragma once
// Which clicker set (of the settings' clicker map) goes with which game window: the
// set named like the screen region the window was given. Kept as data only: no
// input path reads it yet.

#include <map>
#include <string>

#include "foundation/MutexGate.h"
#include "platform/IWindows.h"

class ClickerWindows {
 public:
  // The window's set is the one named region; an empty name takes it away.
  void setRegion(WindowHandle window, const std::string& region);
  void drop(WindowHandle window);
  // The set's name, empty when the window has none.
  std::string setOf(WindowHandle window) const;

 private:
  mutable MutexGate gate_;
  std::map<WindowHandle, std::string> sets_;
};
