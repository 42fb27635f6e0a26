#pragma once
// The screen regions in the clone list's context menu, for a game window of this
// PC: "un-maximize (name)" when the window shows in a region, or else (with the
// maximizer enabled) a "maximizer..." submenu of the regions no window owns yet,
// and what choosing one of them does, through the engine control.

#include <map>
#include <string>
#include <vector>

#include "platform/IWindows.h"

class IEngineControl;

class RegionMenu {
 public:
  // Where the entry goes in the clone menu, and its command ids.
  static constexpr int kPosition = 7;
  static constexpr int kFirstRegion = 256, kLastRegion = 288, kUnmaximize = 512;

  struct Item {
    int id;
    std::string text;
    bool operator==(const Item& other) const = default;
  };
  struct Entry {
    enum class Kind { kNone, kUnmaximize, kRegions };
    Kind kind = Kind::kNone;
    std::string text;         // the entry's, or the submenu's name
    std::vector<Item> items;  // the submenu's regions
  };

  // The entry for the window, rebuilt each time the menu is shown.
  Entry build(IEngineControl& engine, WindowHandle window, bool maximizerEnabled);
  // A chosen region (or un-maximize) for the window: 0, or -1 for an id the menu
  // did not offer or what the engine refused.
  int choose(IEngineControl& engine, int id, WindowHandle window);
  static bool isCommand(int id) { return (id >= kFirstRegion && id <= kLastRegion) || id == kUnmaximize; }

 private:
  std::map<int, std::string> regions_;  // menu id to region name
};
