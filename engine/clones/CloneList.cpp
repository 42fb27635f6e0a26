#include "engine/clones/CloneList.h"

#include <algorithm>

#include "engine/clones/Clone.h"

namespace {

// A parent chain longer than this is a broken window tree.
constexpr int kMaxDepth = 64;

}  // namespace

CloneList::CloneList(IWindows& windows) : windows_(windows) {}

CloneList::~CloneList() { removeAll(); }

bool CloneList::insert(Clone* clone) {
  if (!clone) return false;
  return map_.insert(clone->id(), clone);
}

bool CloneList::remove(uint32_t id) {
  GateLock lock(map_.gate());
  Clone* clone = nullptr;
  if (!map_.get(id, clone)) return false;
  if (current_ == clone) current_ = nullptr;
  map_.erase(id);
  delete clone;
  return true;
}

void CloneList::removeAll() {
  GateLock lock(map_.gate());
  for (uint32_t id : ids()) remove(id);
}

Clone* CloneList::findById(uint32_t id) {
  Clone* clone = nullptr;
  return map_.get(id, clone) ? clone : nullptr;
}

std::vector<WindowHandle> CloneList::ancestry(WindowHandle window) {
  std::vector<WindowHandle> chain;
  for (WindowHandle w = window; w != 0 && chain.size() < kMaxDepth; w = windows_.parent(w)) {
    chain.push_back(w);
  }
  return chain;
}

bool CloneList::owns(const Clone& clone, const std::vector<WindowHandle>& ancestry) {
  auto in = [&](WindowHandle w) {
    return w != 0 && std::find(ancestry.begin(), ancestry.end(), w) != ancestry.end();
  };
  return in(clone.window()) || in(clone.topWindow());
}

Clone* CloneList::findByWindow(WindowHandle window, bool localOnly) {
  return map_.with([&](auto& items) -> Clone* {
    for (auto& [id, clone] : items) {
      if (localOnly && !clone->localWindowClone()) continue;
      if (clone->window() == window || clone->topWindow() == window) return clone;
    }
    return nullptr;
  });
}

std::vector<WindowHandle> CloneList::typedChain(WindowHandle window) {
  if (window != 0 && findByWindow(window, false)) return {window};
  return ancestry(window);
}

Clone* CloneList::findOwner(WindowHandle window, bool localOnly) {
  if (window == 0) return nullptr;
  if (Clone* direct = findByWindow(window, localOnly)) return direct;
  const std::vector<WindowHandle> chain = ancestry(window);
  return map_.with([&](auto& items) -> Clone* {
    for (auto& [id, clone] : items) {
      if (localOnly && !clone->localWindowClone()) continue;
      if (owns(*clone, chain)) return clone;
    }
    return nullptr;
  });
}

Clone* CloneList::current() {
  GateLock lock(map_.gate());
  return current_;
}

void CloneList::setCurrent(Clone* clone) {
  GateLock lock(map_.gate());
  current_ = clone;
}

std::vector<uint32_t> CloneList::ids() {
  return map_.with([](auto& items) {
    std::vector<uint32_t> out;
    out.reserve(items.size());
    for (auto& [id, clone] : items) out.push_back(id);
    return out;
  });
}

Clone* CloneList::announced() {
  GateLock lock(map_.gate());
  auto* entry = map_.current();
  return entry ? entry->second : nullptr;
}
