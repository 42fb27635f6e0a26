#pragma once
// Keymap files (*.kcl) and the engine's cache of them. A file is read once and then
// served from the cache until reloadAll, so every window that uses a keymap sees
// the same entries and editing a file outside the program changes nothing until
// the keymaps are reloaded.
//
// File format, one item per line: the keymap name (at most 31 characters are
// kept), then entries "k(code.second.modifiers):hs(label)"; the older form
// "k(code.second):hs(label)" uses the second number as the modifier bits too.
// Lines that match neither form are skipped.

#include <cstddef>
#include <map>
#include <string>

#include "engine/keys/Key.h"
#include "foundation/KaString.h"
#include "foundation/MutexGate.h"

class Keymap;

class KeymapCache {
 public:
  // A keymap name keeps at most this many characters.
  static constexpr size_t kMaxName = 31;

  KeymapCache() = default;
  KeymapCache(const KeymapCache&) = delete;
  KeymapCache& operator=(const KeymapCache&) = delete;

  // Adds the file's entries to target (existing from keys keep their entries) and
  // puts its name into name. 0, -1 for an empty path, -2 when the file cannot be
  // opened (name is then empty).
  int loadKeymapFile(const char* path, Keymap& target, KaString& name);

  // Empties the cache: every file is read afresh on its next load.
  void reloadAll();

  // Reads one entry line (without its line end); false when it is not one, or when
  // its label is blank (such an entry would stand for every key without text).
  static bool parseLine(const char* line, size_t length, KeyPair& out);
  // One entry line as the file holds it (without its line end).
  static std::string entryLine(const Key& from, const Key& to);
  // Reads a file as the cache would, without keeping it (the keymap editor); false
  // when it cannot be opened.
  static bool readFile(const char* path, std::string& name, std::map<Key, Key>& entries);

 private:
  struct Cached {
    std::string name;
    std::map<Key, Key> entries;  // the first line for a from key wins
  };

  // Reads the file into a new cache entry; false when it cannot be opened.
  static bool read(const char* path, Cached& out);

  std::map<std::string, Cached> files_;  // by path, byte-wise and case-sensitive
  MutexGate gate_;
};
