#include "engine/clones/CloneKeymaps.h"

#include "engine/keys/KeymapCache.h"

CloneKeymaps::CloneKeymaps(KeymapCache& cache, IInput* input) : cache_(cache), input_(input) {}

int CloneKeymaps::setBaseKeymapFile(const char* path, bool replace) {
  // The keymap's gate is held throughout, so the input thread never translates
  // through a half-built keymap.
  GateLock lock(keymap_.gate());
  const KaString file(path ? path : "");  // path may be one of our own texts
  if (replace) {
    keymap_.clear();
    status_.clear();
    keymap_file_ = file;
  }
  // An empty path clears the name too: a removed keymap leaves no name behind.
  const int result =
      cache_.loadKeymapFile(file.c_str(), keymap_, replace ? keymap_name_ : region_name_);
  if (result == -1) return result;
  if (keymap_name_.empty()) status_.clear();
  else status_.format("kmap(.%s) ", keymap_name_.c_str());
  return result;
}

int CloneKeymaps::setRegionKeymapFile(const char* path) {
  return rebuild(KaString(path ? path : ""), false);
}

int CloneKeymaps::reloadKeymaps() { return rebuild(KaString(region_file_), true); }

int CloneKeymaps::rebuild(const KaString& region, bool line_end) {
  GateLock lock(keymap_.gate());
  keymap_.clear();
  status_.clear();
  setBaseKeymapFile(KaString(keymap_file_).c_str(), true);
  region_file_ = region;
  int result = 0;
  if (!region.empty()) result = setBaseKeymapFile(region.c_str(), false);
  else region_name_.clear();  // no region keymap, so no stale region name either
  if (!region_name_.empty()) {
    status_.format(line_end ? "kmap(%s.%s) \n" : "kmap(%s.%s) ", region_name_.c_str(),
                   keymap_name_.c_str());
  } else {
    status_.format(line_end ? "kmap(.%s) \n" : "kmap(.%s) ", keymap_name_.c_str());
  }
  return result;
}
