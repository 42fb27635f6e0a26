#pragma once
// Fresh clone identifiers: the clock's millisecond and calendar second mixed with a
// random number this PC chose at start (so that PCs adding windows in the same
// millisecond name them differently across the group), moved on past any
// identifier in the list or handed out lately, so that two clones made in one
// millisecond still differ. Still 32 bits, as the peers carry them.

#include <cstddef>
#include <cstdint>

class CloneList;
class ISystem;

class CloneIds {
 public:
  CloneIds(ISystem& system, CloneList& clones);

  // A fresh identifier, unique among the clones made by this process.
  uint32_t next();

 private:
  bool taken(uint32_t id);

  ISystem& system_;
  CloneList& clones_;
  const uint32_t salt_;
  // Kept under the clone list's gate.
  uint32_t recent_[64] = {};
  size_t recentNext_ = 0;
};
