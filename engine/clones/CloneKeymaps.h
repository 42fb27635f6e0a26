#pragma once
// The keymap side of a clone: its keymap, built from a base keymap file (from the
// launch command, auto-add or the clone menu) and a region keymap file (from the
// screen region the window is shown in) on top, the names read from both, and the
// status text that shows them ("kmap(region.base) ").

#include "engine/keys/Key.h"
#include "engine/keys/Keymap.h"
#include "foundation/KaString.h"

class IInput;
class KeymapCache;

class CloneKeymaps {
 public:
  // The cache belongs to the engine; input makes the scan codes of inward keys.
  CloneKeymaps(KeymapCache& cache, IInput* input);
  CloneKeymaps(const CloneKeymaps&) = delete;
  CloneKeymaps& operator=(const CloneKeymaps&) = delete;

  // With replace: empties the keymap and the status text, then remembers path as
  // the base file and loads it, taking its name as the base keymap name. Without:
  // loads path on top (existing entries stay) and takes its name as the region
  // keymap name. 0, -1 for an empty path, -2 when the file cannot be opened.
  int setBaseKeymapFile(const char* path, bool replace);

  // Rebuilds the keymap: the base file, then path on top. Returns the result of
  // loading path (0 when path is empty: the window has no region keymap).
  int setRegionKeymapFile(const char* path);

  // Rebuilds from the remembered files (after the cache was emptied); the status
  // text then ends in a line feed.
  int reloadKeymaps();

  Key translateOutward(const Key& key) const { return keymap_.translateOutward(key); }
  // False (out = key) when no entry has the key's label: a hotstring that this
  // window has no key for is not typed into it.
  bool translateInward(const Key& key, Key& out) const {
    return keymap_.translateInward(key, input_, out);
  }

  // The keymap part of the clone's status text; followers see every change.
  KaString& statusText() { return status_; }
  Keymap& keymap() { return keymap_; }
  const KaString& keymapName() const { return keymap_name_; }
  const KaString& keymapFile() const { return keymap_file_; }
  const KaString& regionKeymapName() const { return region_name_; }
  const KaString& regionKeymapFile() const { return region_file_; }

 private:
  int rebuild(const KaString& region, bool line_end);

  KeymapCache& cache_;
  IInput* input_;
  Keymap keymap_;
  KaString keymap_name_;
  KaString keymap_file_;
  KaString region_name_;
  KaString region_file_;
  KaString status_;
};
