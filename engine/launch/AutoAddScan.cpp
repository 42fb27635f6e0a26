#include "engine/launch/AutoAddScan.h"

#include "engine/EngineModes.h"
#include "engine/clones/CloneList.h"
#include "engine/clones/CloneRegistry.h"
#include "engine/clones/WinClone.h"
#include "engine/settings/Settings.h"
#include "foundation/KaString.h"
#include "foundation/TextCase.h"
#include "platform/IWindows.h"

AutoAddScan::AutoAddScan(Settings& settings, IWindows& windows, EngineModes& modes, CloneList& clones,
                         CloneRegistry& registry)
    : settings_(settings), windows_(windows), modes_(modes), clones_(clones), registry_(registry) {}

bool AutoAddScan::matches(const std::string& title, const std::string& text, bool exact) {
  if (title.empty() || text.empty()) return false;
  if (exact) return ka_stricmp(title.c_str(), text.c_str()) == 0;
  return lower_text(title.c_str()).find(lower_text(text.c_str())) != std::string::npos;
}

int AutoAddScan::scan() {
  const std::string text = settings_.autoAddTitle.c_str();
  const bool exact = settings_.autoAddExact != 0;
  int added = 0;
  for (WindowHandle w : windows_.top_level_windows()) {
    if (modes_.stopping) break;
    // A window already listed is not added again: its title need not be asked for.
    if (clones_.findByWindow(w, false)) continue;
    const std::string title = windows_.window_text(w);
    if (!matches(title, text, exact)) continue;
    if (add(w, title)) ++added;
  }
  return added;
}

bool AutoAddScan::add(uintptr_t window, const std::string& title) {
  // Only a new clone gets the keymap: the scan runs every two seconds.
  if (registry_.findClone(window)) return false;
  if (registry_.addWindowClone(window, false, title.c_str(), false, false, false, false, Key()) != 0) {
    return false;
  }
  if (!settings_.autoAddKeymapOn) return true;
  const std::string keymap = settings_.autoAddKeymap.c_str();
  GateLock lock(clones_.gate());
  if (auto* clone = dynamic_cast<WinClone*>(registry_.findClone(window))) clone->giveKeymap(keymap.c_str());
  return true;
}
