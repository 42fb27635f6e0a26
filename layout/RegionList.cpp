#include "layout/RegionList.h"

#include "foundation/TextCase.h"
#include "layout/MonitorTable.h"

namespace {

bool sameName(const KaString& a, const char* b) { return ka_stricmp(a.c_str(), b) == 0; }

}  // namespace

RegionList::RegionList(IWindows& windows, const MonitorTable& monitors, std::vector<RegionSpec>& copy,
                       Component<IMouse>& mouse)
    : windows_(windows), monitors_(monitors), copy_(copy), mouse_(mouse) {}

void RegionList::apply(MaximizerRegion& slot, WindowHandle window) {
  slot.applyRegion(window, windows_, monitors_);
}

MaximizerRegion* RegionList::named(Slots& slots, const std::string& name) {
  for (MaximizerRegion& slot : slots) {
    if (sameName(slot.spec.name, name.c_str())) return &slot;
  }
  return nullptr;
}

// ---------------------------------------------------------------- setRegions

int RegionList::setRegions(const std::vector<RegionSpec>& specs) {
  if (specs.size() > RegionSpec::kMaxRegions) return -1;
  std::vector<RegionSpec> pending = specs;
  GateLock lock(slots_.gate());
  copy_.clear();
  keepOrRemove(pending);
  for (const RegionSpec& spec : pending) {
    slots_.push_back(MaximizerRegion(spec));
    copy_.push_back(spec);
  }
  return 0;
}

void RegionList::keepOrRemove(std::vector<RegionSpec>& pending) {
  size_t i = 0;
  while (i < slots_.size()) {
    const KaString name = slots_.with([&](Slots& s) { return s[i].spec.name; });
    auto match = pending.begin();
    while (match != pending.end() && !sameName(match->name, name.c_str())) ++match;
    if (match == pending.end()) {
      // The slots behind move up: the same position is looked at next.
      slots_.erase_at(i);
      continue;
    }
    slots_.with([&](Slots& s) {
      s[i].spec = *match;
      if (s[i].current != 0) apply(s[i], s[i].current);
    });
    copy_.push_back(*match);
    pending.erase(match);
    ++i;
  }
}

// ---------------------------------------------------------------- assignment

int RegionList::assignByName(WindowHandle window, const char* name) {
  const bool noName = name == nullptr || *name == '\0';
  GateLock lock(slots_.gate());
  return slots_.with([&](Slots& slots) {
    for (MaximizerRegion& slot : slots) {
      const bool named = !noName && sameName(slot.spec.name, name);
      if (named && window != 0 && slot.current == 0) {
        apply(slot, window);
        slot.home = window;
        mouse_->setClickerRegion(window, slot.spec.name.c_str());
        return 0;
      }
      if (named && window == 0) {
        mouse_->setClickerRegion(slot.home, "");
        slot.current = slot.home = 0;
        return 0;
      }
      if (noName && window != 0 && slot.current == window) {
        slot.current = slot.home = 0;
        mouse_->setClickerRegion(window, "");
        return 0;
      }
    }
    return -1;
  });
}

// ---------------------------------------------------------------- lookups

template <typename P>
std::optional<MaximizerRegion> RegionList::findFirst(P&& pred) {
  return slots_.with([&](Slots& slots) -> std::optional<MaximizerRegion> {
    for (const MaximizerRegion& slot : slots) {
      if (pred(slot)) return slot;
    }
    return std::nullopt;
  });
}

std::optional<MaximizerRegion> RegionList::findByPipKey(const Key& key) {
  return findFirst([&](const MaximizerRegion& s) { return s.spec.pipKey.code() != 0 && s.spec.pipKey == key; });
}

std::optional<MaximizerRegion> RegionList::findByCurrent(WindowHandle window) {
  return findFirst([&](const MaximizerRegion& s) { return s.current == window; });
}

std::optional<MaximizerRegion> RegionList::findByName(const std::string& name) {
  if (name.empty()) return std::nullopt;
  return findFirst([&](const MaximizerRegion& s) { return sameName(s.spec.name, name.c_str()); });
}

int RegionList::freeRectByName(const std::string& name, KaRect& out) {
  if (name.empty()) return -1;
  auto slot = findFirst(
      [&](const MaximizerRegion& s) { return s.current == 0 && sameName(s.spec.name, name.c_str()); });
  if (!slot) return -1;
  out = monitors_.screenRect(slot->spec);
  return 0;
}

bool RegionList::hasFreeSlot() {
  return findFirst([](const MaximizerRegion& s) { return s.current == 0; }).has_value();
}

// ---------------------------------------------------------------- windows that go

void RegionList::clearDeadWindows() {
  slots_.with([&](Slots& slots) {
    for (MaximizerRegion& slot : slots) {
      if (slot.current != 0 && !windows_.is_window(slot.current)) slot.current = 0;
    }
  });
}

void RegionList::forgetWindows(const std::vector<WindowHandle>& windows) {
  auto gone = [&](WindowHandle w) {
    if (w == 0) return false;
    for (WindowHandle x : windows) {
      if (x == w) return true;
    }
    return false;
  };
  slots_.with([&](Slots& slots) {
    for (MaximizerRegion& slot : slots) {
      // Only what refers to the gone windows: after a swap the other may be alive.
      if (gone(slot.current)) slot.current = 0;
      if (gone(slot.home)) slot.home = 0;
    }
  });
}
