#pragma once
// Auto-add: every top-level window whose title matches the auto-add text becomes a
// clone, with the auto-add keymap when one is set. A window is added once; the
// scans that follow find its clone and leave it alone.

#include <cstdint>
#include <string>

class CloneList;
class CloneRegistry;
class IWindows;
class Settings;
struct EngineModes;

class AutoAddScan {
 public:
  AutoAddScan(Settings& settings, IWindows& windows, EngineModes& modes, CloneList& clones,
              CloneRegistry& registry);

  // One pass over the top-level windows; how many clones it added.
  int scan();
  // Exact: the title equals the text ignoring case. Otherwise the lower-cased title
  // contains the (lower-cased) text.
  static bool matches(const std::string& title, const std::string& text, bool exact);

 private:
  bool add(uintptr_t window, const std::string& title);

  Settings& settings_;
  IWindows& windows_;
  EngineModes& modes_;
  CloneList& clones_;
  CloneRegistry& registry_;
};
