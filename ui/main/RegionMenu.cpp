#include "ui/main/RegionMenu.h"

#include "engine/IEngineControl.h"

RegionMenu::Entry RegionMenu::build(IEngineControl& engine, WindowHandle window, bool maximizerEnabled) {
  regions_.clear();
  Entry entry;
  const std::string shown = engine.regionOf(window);
  if (!shown.empty()) {
    entry.kind = Entry::Kind::kUnmaximize;
    entry.text = "un-maximize (" + shown + ")";
    return entry;
  }
  if (!maximizerEnabled) return entry;
  entry.kind = Entry::Kind::kRegions;
  entry.text = "maximizer...";
  int id = kFirstRegion;
  for (const std::string& name : engine.freeRegions()) {
    if (id > kLastRegion) break;
    regions_[id] = name;
    entry.items.push_back({id++, name});
  }
  return entry;
}

int RegionMenu::choose(IEngineControl& engine, int id, WindowHandle window) {
  if (window == 0) return -1;
  if (id == kUnmaximize) return engine.unmaximizeWindow(window);
  auto it = regions_.find(id);
  if (it == regions_.end()) return -1;
  return engine.maximizeWindow(window, it->second);
}
