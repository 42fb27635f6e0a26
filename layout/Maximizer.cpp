#include "layout/Maximizer.h"

#include <utility>

#include "engine/CentralCore.h"
#include "engine/clones/Clone.h"
#include "engine/clones/CloneList.h"
#include "engine/clones/CloneRegistry.h"
#include "engine/clones/WinClone.h"
#include "foundation/TextCase.h"
#include "layout/PipSwap.h"

std::atomic<bool> Maximizer::swapping_{false};

Maximizer::Maximizer(const Parts& parts)
    : p_(parts),
      monitors_(parts.monitors),
      list_(*parts.platform.windows, monitors_, parts.regionCopy, parts.mouse),
      frame_(*parts.platform.windows, *parts.platform.sound) {}

std::unique_ptr<IRegions> Maximizer::make(CentralCore& core) {
  return std::make_unique<Maximizer>(Parts{core.platform(), core.settings().regions, core.monitors, core.clones(),
                                           core.cloneRegistry(), core.mouse(), core.settings().commands});
}

// ---------------------------------------------------------------- the engine's questions

bool Maximizer::findSwap(const Key& key, WindowHandle foreground) {
  return list_.findByPipKey(key).has_value() && list_.findByCurrent(foreground).has_value();
}

void Maximizer::forgetWindows(Clone& clone) { list_.forgetWindows({clone.window(), clone.topWindow()}); }

// ---------------------------------------------------------------- the launcher

bool Maximizer::freePlace(const std::string& name, RegionPlace& out) {
  return list_.with([&](RegionList::Slots& slots) {
    for (const MaximizerRegion& slot : slots) {
      if (slot.current != 0 || ka_stricmp(slot.spec.name.c_str(), name.c_str()) != 0) continue;
      out = RegionPlace{monitors_.screenRect(slot.spec), slot.spec.gameWidth, slot.spec.gameHeight};
      return true;
    }
    return false;
  });
}

bool Maximizer::placeWindow(WindowHandle window, const std::string& name) {
  // One step under the gate: no other launch takes the slot in between.
  GateLock lock(list_.gate());
  KaRect rect;
  if (list_.freeRectByName(name, rect) != 0) return false;
  frame_.makeBorderless(window, rect);
  return list_.assignByName(window, name.c_str()) == 0;
}

bool Maximizer::regionKeymap(const std::string& name, std::string& out) {
  const auto slot = list_.findByName(name);
  if (!slot) return false;
  out = slot->spec.keymapFile.c_str();
  return true;
}

// ---------------------------------------------------------------- the main window

bool Maximizer::swap(WindowHandle window, uint32_t code, int32_t modifiers, uint32_t second) {
  return swapForPipKey(window, Key(code, second, modifiers));
}

bool Maximizer::swapForPipKey(WindowHandle window, const Key& key) {
  if (swapping_.exchange(true)) return false;
  std::vector<std::pair<WindowHandle, std::string>> keymaps;
  const PipSwap::Result result = list_.with([&](RegionList::Slots& slots) {
    PipSwap::Result r = PipSwap::run(slots, window, key,
                                     [&](MaximizerRegion& slot, WindowHandle w) { list_.apply(slot, w); });
    for (size_t i : r.slots) keymaps.emplace_back(slots[i].current, slots[i].spec.keymapFile.c_str());
    return r;
  });
  // The region list's gate is let go: the clones' gate comes first in the lock order.
  for (const auto& [w, path] : keymaps) giveRegionKeymap(w, path);
  if (result.swapped) {
    p_.registry.bringToFront(result.target);
    p_.platform.windows->update_window(result.target);
  }
  swapping_ = false;
  return result.swapped;
}

std::string Maximizer::regionOf(WindowHandle window) {
  const auto slot = window != 0 ? list_.findByCurrent(window) : std::nullopt;
  return slot ? slot->spec.name.c_str() : std::string();
}

std::vector<std::string> Maximizer::freeRegions() {
  return list_.with([](RegionList::Slots& slots) {
    std::vector<std::string> names;
    for (const MaximizerRegion& slot : slots) {
      if (slot.home == 0) names.push_back(slot.spec.name.c_str());
    }
    return names;
  });
}

int Maximizer::maximize(WindowHandle window, const std::string& name) {
  std::string keymap;
  {
    GateLock lock(list_.gate());
    const auto slot = list_.findByName(name);
    // A held region is left alone: the window keeps its frame and place.
    if (window == 0 || !slot || slot->current != 0) return -1;
    // Placed by the region's own rectangle first; the assignment then moves the
    // window onto the region's monitor.
    frame_.makeBorderless(window, KaRect{slot->spec.left, slot->spec.top, slot->spec.right, slot->spec.bottom});
    if (list_.assignByName(window, name.c_str()) != 0) return -1;
    keymap = slot->spec.keymapFile.c_str();
  }
  giveRegionKeymap(window, keymap);
  giveRegionCommands(window, name);
  return 0;
}

int Maximizer::unmaximize(WindowHandle window) {
  if (window == 0) return -1;
  frame_.restoreBorder(window);
  const int result = list_.assignByName(window, nullptr);
  giveRegionKeymap(window, "");
  p_.platform.windows->update_window(window);
  return result;
}

void Maximizer::giveRegionCommands(WindowHandle window, const std::string& region) {
  // The slot's own name, as commands name regions (lower case).
  const std::string name = lower_text(region.c_str());
  std::vector<Command> commands;
  p_.commands.with([&](auto& items) {
    for (const auto& [key, command] : items) {
      if (name == command.region.c_str()) commands.push_back(command);
    }
  });
  if (commands.empty()) return;
  uint32_t id = 0;
  {
    GateLock lock(p_.clones.gate());
    Clone* clone = p_.registry.findClone(window);
    auto* local = clone && clone->localWindowClone() ? dynamic_cast<WinClone*>(clone) : nullptr;
    if (!local) return;
    id = local->id();
    for (const Command& command : commands) {
      if (!command.keymapFile.empty()) local->giveKeymap(command.keymapFile.c_str());
      local->setReceiveOnly(command.receiveOnly != 0);
    }
  }
  // Named after the list is let go: the name goes to the peers, whose lock comes
  // first (a clone gone meanwhile is not renamed).
  p_.registry.renameClone(id, commands.back().name.c_str());
}

void Maximizer::giveRegionKeymap(WindowHandle window, const std::string& path) {
  if (window == 0) return;
  GateLock lock(p_.clones.gate());
  Clone* clone = p_.registry.findClone(window);
  auto* local = clone && clone->localWindowClone() ? dynamic_cast<WinClone*>(clone) : nullptr;
  if (local) local->giveRegionKeymap(path.c_str());
}
