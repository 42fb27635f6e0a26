#pragma once
// The process's font cache: windows that ask for the same face, size and weight
// share one font handle, which lives while anyone holds it.

#include <windows.h>

#include <map>
#include <tuple>

#include "foundation/MutexGate.h"
#include "widgets/FontStyle.h"

class KaFontMgr {
 public:
  static KaFontMgr& instance();

  // A font of that face, point size (at the screen's resolution) and weight; one
  // more use of it. Null when the system cannot make it.
  HFONT get(const FontStyle& font);
  // One use less; the font goes with its last use. The uses left, -1 for a handle
  // the cache does not hold, 0 for null.
  int release(HFONT font);

 private:
  using Key = std::tuple<std::string, int32_t, int32_t>;
  struct Entry {
    HFONT font;
    int uses;
  };
  MutexGate gate_;
  std::map<Key, Entry> entries_;
};
