#include "engine/launch/AutoAddScan.h"

#include "engine/CentralCore.h"
#include "engine/clones/CloneList.h"
#include "engine/clones/WinClone.h"
#include "engine/settings/SettingsValues.h"
#include "foundation/KaString.h"
#include "foundation/TextCase.h"
#include "platform/IWindows.h"

AutoAddScan::AutoAddScan(CentralCore& core) : core_(core) {}

bool AutoAddScan::matches(const std::string& title, const std::string& text, bool exact) {
  if (title.empty() || text.empty()) return false;
  if (exact) return ka_stricmp(title.c_str(), text.c_str()) == 0;
  return lower_text(title.c_str()).find(lower_text(text.c_str())) != std::string::npos;
}

int AutoAddScan::scan() {
  Settings& s = core_.settings();
  const std::string text = s.autoAddTitle.c_str();
  const bool exact = s.autoAddExact != 0;
  IWindows& windows = *core_.platform().windows;
  int added = 0;
  for (WindowHandle w : windows.top_level_windows()) {
    if (core_.stopping) break;
    const std::string title = windows.window_text(w);
    if (!matches(title, text, exact)) continue;
    if (add(w, title)) ++added;
  }
  return added;
}

bool AutoAddScan::add(uintptr_t window, const std::string& title) {
  // Only a new clone gets the keymap: the scan runs every two seconds.
  if (core_.findClone(window)) return false;
  if (core_.addWindowClone(window, false, title.c_str(), false, false, false, false, Key()) != 0) {
    return false;
  }
  Settings& s = core_.settings();
  if (!s.autoAddKeymapOn) return true;
  const std::string keymap = s.autoAddKeymap.c_str();
  CloneList& clones = core_.clones();
  GateLock lock(clones.gate());
  if (auto* clone = dynamic_cast<WinClone*>(core_.findClone(window))) clone->giveKeymap(keymap.c_str());
  return true;
}
